/*
 * Drives the barracks window: it builds the widgets hidden, fills the cards and keeps the queue in
 * trainigItems. Data comes in through Sync, which reads Player's records; between two answers
 * Update and ItemFinished only move the display forward. A tapped unit enters the queue as a
 * placeholder and is tied to a server record by a later Sync. Awake puts the screen in the scene's
 * registry, Start makes the cards, and Open and Close each begin with an empty queue.
 */
#include "screens/home/ui_train.h"

#include <algorithm>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "engine/scene.h"
#include "screens/home/ui_army_screen.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_unit.h"
#include "screens/home/ui_units_training.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/world_seams.h"

UI_Train* UI_Train::instanse() { return Shell::scene().screens.Get<UI_Train>(); }

namespace {

// Share of the screen height: the queue strip and the card list.
constexpr float kQueueTop = 0.115f, kQueueBottom = 0.285f;
// MakeCardList in the constructor and MakeCardCell in Start must get this same top and the same
// two rows, or the cards no longer fit the list's height.
constexpr float kListTop = 0.30f;  // the list runs to the bottom edge

std::string Title() {
  switch (Language::Current()) {
    case Language::LanguageID::chinese: return "训练部队";
    case Language::LanguageID::persian: return "آموزش نیروها";
    default: return "Train troops";
  }
}

}  // namespace

std::vector<Data::UnitID> UI_Train::DefaultUnits() {
  using U = Data::UnitID;
  return {U::barbarian,   U::archer,       U::giant,    U::goblin,     U::wallbreaker, U::balloon,       U::wizard,
          U::healer,      U::dragon,       U::pekka,    U::babydragon, U::miner,       U::electrodragon, U::yeti,
          U::dragonrider, U::electrotitan, U::minion,   U::hogrider,   U::valkyrie,    U::golem,         U::witch,
          U::lavahound,   U::bowler,       U::icegolem, U::headhunter};
}

UI_Train::UI_Train(Engine::Widget& parent, std::vector<Data::UnitID> unitsAvailable)
    : _unitsAvailable(std::move(unitsAvailable)) {
  const ArmyLook::QueueFrame q =
      ArmyLook::MakeQueueFrame(parent, "Train", Title(), Data::BuildingID::armycamp, kQueueTop, kQueueBottom);
  _elements = q.frame.root;
  _closeButton = q.frame.close;
  _housingText = q.frame.housing;
  _trainingGridRoot = q.queueRoot;
  _trainGrid = q.queue;
  const ArmyLook::CardList list = ArmyLook::MakeCardList(*q.frame.root, kListTop, 2);
  _listRoot = list.list;
  _listLayout = list.cards;
}

// Unregister has usually run in OnDestroy already, so leaving the slots twice has to be harmless.
UI_Train::~UI_Train() {
  Unregister();
  Shell::scene().screens.Remove<UI_Train>(*this);
}

void UI_Train::Awake() {
  Shell::scene().screens.Put<UI_Train>(*this);
  if (_elements) _elements->Hide();
}

void UI_Train::Start() {
  slots_.Register(*this);

  const float H = _elements ? ArmyLook::ScreenHeight(*_elements) : 720.0f;
  // The strip's share of the height: on a screen 720 high this is 0.17 * 720 = 122.4.
  trainingItemHeight_ = (kQueueBottom - kQueueTop) * H;
  // The cast holds because MakeCardList always creates a ColumnGrid; the handle only stores it as
  // its base type.
  if (_listLayout)
    ArmyScreen::AddCards(static_cast<ArmyLook::ColumnGrid&>(*_listLayout), _unitsAvailable,
                         ArmyLook::MakeCardCell(H, kListTop, 2), uiUnits);
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
}

void UI_Train::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
}

void UI_Train::Unregister() { slots_.Unregister(*this); }

int UI_Train::ArmySub(int a, int b) { return ArmyLook::Saturate(static_cast<std::int64_t>(a) - b); }

// The old queue goes first, so the strip stays empty until the requested answer arrives and Sync
// fills it from the records.
void UI_Train::Open() {
  ClearTrainingItems();
  if (Seams::Home* hud = Shell::scene().screens.Get<Seams::Home>()) hud->SetStatus(false);
  Initialize();
  if (Player* player = Player::instanse()) player->RushSyncRequest();
  if (_elements) _elements->Show();
  _active = true;
}

// Only the queue items are destroyed; the cards stay in uiUnits and are filled again by the next
// Open.
void UI_Train::Close() {
  SoundManager::Click();
  ClearTrainingItems();
  if (_elements) _elements->Hide();
  _active = false;
  if (Seams::Home* hud = Shell::scene().screens.Get<Seams::Home>()) hud->SetStatus(true);
}

void UI_Train::Initialize() {
  if (const Player* player = Player::instanse())
    ArmyScreen::InitializeCards(uiUnits, player->initializationData.serverUnits);
}

// Dereferences _trainGrid unchecked, so callers test it first.
UI_UnitsTraining& UI_Train::NewItem() { return ArmyScreen::AddItem(*_trainGrid, trainingItemHeight_, trainigItems); }

void UI_Train::StartTrainUnit(Data::UnitID id) {
  if (!_trainGrid) return;
  NewItem().Initialize(id);
}

void UI_Train::ClearTrainingItems() { ArmyScreen::ClearItems(trainigItems); }

void UI_Train::RemoveTrainingItem(UI_UnitsTraining* item) {
  auto it = std::find_if(trainigItems.begin(), trainigItems.end(),
                         [item](const Engine::Handle<UI_UnitsTraining>& h) { return h.get() == item; });
  // A null argument would compare equal to a handle whose item is gone, hence the second test.
  if (it == trainigItems.end() || !item) return;
  trainigItems.erase(it);
  item->Destroy();
}

// RemoveTrainedItems must run before UpdateTrainingList. With records 7 (ready) and 8 (unready)
// both queued, the first step drops both and the second adds 8 again. In the reverse order the
// items just bound would be dropped at once.
void UI_Train::Sync() {
  const Player* player = Player::instanse();
  if (!player) return;
  _occupiedHousing = ArmyScreen::SyncCards(uiUnits);
  std::int64_t available = 0;
  for (const Data::Building& b : player->data.buildings)
    if (b.id == Data::BuildingID::armycamp) available += b.capacity;
  _availableHousing = ArmyLook::Saturate(available);
  WriteHousing();
  RemoveTrainedItems();
  UpdateTrainingList();
}

void UI_Train::WriteHousing() {
  if (_housingText) _housingText->SetText(std::to_string(_occupiedHousing) + "/" + std::to_string(_availableHousing));
}

void UI_Train::RemoveTrainedItems() {
  const Player* player = Player::instanse();
  if (!player) return;
  const auto& units = player->data.units;
  // Counting down keeps the indices still to be visited valid after an erase.
  for (std::size_t i = trainigItems.size(); i-- > 0;) {
    UI_UnitsTraining* item = trainigItems[i].get();
    const std::int64_t id = item ? item->databaseID() : -1;
    for (std::size_t j = units.size(); j-- > 0;) {
      if (units[j].databaseID == id) {
        if (item) item->Destroy();
        trainigItems.erase(trainigItems.begin() + static_cast<std::ptrdiff_t>(i));
        // The item is gone, so its id must not be compared with further records.
        break;
      }
    }
  }
}

void UI_Train::UpdateTrainingList() {
  const Player* player = Player::instanse();
  if (!player || !_trainGrid) return;
  for (const Data::Unit& unit : player->data.units) {
    if (unit.ready) continue;
    UI_UnitsTraining* target = ArmyScreen::LastPlaceholder(trainigItems, unit.id);
    if (!target) target = &NewItem();
    target->Initialize(unit);
  }
}

// Counts the finished unit until the next Sync overwrites the sum: 40 plus a unit of 5 shows as
// 45.
void UI_Train::ItemFinished(int housing) {
  _occupiedHousing = ArmyLook::Saturate(static_cast<std::int64_t>(_occupiedHousing) + housing);
  WriteHousing();
}

void UI_Train::Update() {
  const float dt = app().time().deltaTime;
  for (const auto& handle : trainigItems) {
    UI_UnitsTraining* item = handle.get();
    // An item without a record cannot be timed; the next one goes on.
    if (!item || !item->hasRecord() || item->done()) continue;
    item->UpdateStatus(dt);
    // Only one item advances per frame, so units train one after another; the next starts on the
    // frame after this one is done.
    break;
  }
}
