#include "screens/home/ui_train.h"

#include <algorithm>
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_seams.h"
#include "screens/home/ui_unit.h"
#include "screens/home/ui_units_training.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

UI_Train* UI_Train::_instance = nullptr;

namespace {

// Share of the screen height: the queue strip and the card list.
constexpr float kQueueTop = 0.115f, kQueueBottom = 0.285f;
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
  return {U::barbarian, U::archer,   U::giant,         U::goblin,   U::wallbreaker, U::balloon,
          U::wizard,    U::healer,   U::dragon,        U::pekka,    U::babydragon,  U::miner,
          U::electrodragon, U::yeti, U::dragonrider,   U::electrotitan, U::minion,  U::hogrider,
          U::valkyrie,  U::golem,    U::witch,         U::lavahound, U::bowler,     U::icegolem,
          U::headhunter};
}

UI_Train::UI_Train(Engine::Widget& parent, std::vector<Data::UnitID> unitsAvailable)
    : _unitsAvailable(std::move(unitsAvailable)) {
  const float H = ArmyLook::ScreenHeight(parent);
  ArmyLook::Frame frame = ArmyLook::MakeFrame(parent, "Train", Title(), true);
  _elements = frame.root;
  _closeButton = frame.close;
  _housingText = frame.housing;
  frame.housing->SetText("0/0");
  frame.housingIcon->SetSprite(AssetsBank::GetBuildingIcon(Data::BuildingID::armycamp, 1));

  auto& strip = ArmyLook::Picture(*frame.root, "QueueStrip", {0.0f, kQueueTop}, {1.0f, kQueueBottom});
  strip.SetSprite(Engine::MakeBox(ArmyLook::kStrip, 0.0f));
  strip.SetSize({0.0f, 0.012f * H});

  auto& queueRoot = frame.root->Add<Engine::Widget>("Queue");
  queueRoot.SetAnchors({0.015f, kQueueTop}, {0.985f, kQueueBottom});
  queueRoot.SetSize({0.0f, 0.0f});
  _trainingGridRoot = &queueRoot;
  auto& grid = queueRoot.Add<Engine::HorizontalLayout>("Items");
  grid.Stretch();
  grid.spacing = 0.01f * H;
  grid.childAlignment = Engine::Align::Center;
  grid.SetClipChildren(true);
  _trainGrid = &grid;

  auto& list = frame.root->Add<Engine::ScrollView>("List");
  list.SetAnchors({0.0f, kListTop}, {1.0f, 1.0f});
  list.SetSize({0.0f, 0.0f});
  list.vertical = false;
  list.horizontal = true;
  _listRoot = &list;
  auto& cards = static_cast<Engine::GridLayout&>(list.SetContent(std::make_unique<ArmyLook::ColumnGrid>(2)));
  cards.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  _listLayout = &cards;
}

UI_Train::~UI_Train() {
  Unregister();
  if (_instance == this) _instance = nullptr;
}

void UI_Train::Awake() {
  _instance = this;
  if (_elements) _elements->Hide();
}

void UI_Train::Start() {
  if (Player* player = Player::instanse()) {
    player->screens.train = this;
    registered_ = true;
  }
  Seams::WorldScreens::instance().train = this;

  const float H = _elements ? ArmyLook::ScreenHeight(*_elements) : 720.0f;
  const float s = 0.01f * H;
  const float cellHeight = ((1.0f - kListTop) * H - 3.0f * s) / 2.0f;
  const Engine::Vec2 cell{0.9f * cellHeight, cellHeight};
  trainingItemHeight_ = (kQueueBottom - kQueueTop) * H;

  std::vector<Data::UnitID> kinds;
  for (Data::UnitID id : _unitsAvailable)
    if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
  if (_listLayout) {
    auto& grid = static_cast<ArmyLook::ColumnGrid&>(*_listLayout);
    grid.Fit(cell, s, kinds.size());
    for (Data::UnitID id : kinds) {
      const auto name = Data::NameOf(id);
      auto& card = grid.Add<UI_Unit>("Card_" + std::string(name ? *name : "unknown"), id, cell);
      uiUnits.emplace_back(&card);
    }
  }
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
}

void UI_Train::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
}

void UI_Train::Unregister() {
  if (registered_) {
    if (Player* player = Player::instanse(); player && player->screens.train == this) player->screens.train = nullptr;
    registered_ = false;
  }
  auto& world = Seams::WorldScreens::instance();
  if (world.train == this) world.train = nullptr;
}

int UI_Train::ArmySub(int a, int b) { return ArmyLook::Saturate(static_cast<std::int64_t>(a) - b); }

void UI_Train::Open() {
  ClearTrainingItems();
  if (Seams::HudStatus* hud = Seams::ArmyScreens::instance().hud) hud->SetStatus(false);
  Initialize();
  if (Player* player = Player::instanse()) player->RushSyncRequest();
  if (_elements) _elements->Show();
  _active = true;
}

void UI_Train::Close() {
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buttonClickSound);
  ClearTrainingItems();
  if (_elements) _elements->Hide();
  _active = false;
  if (Seams::HudStatus* hud = Seams::ArmyScreens::instance().hud) hud->SetStatus(true);
}

void UI_Train::Initialize() {
  const Player* player = Player::instanse();
  if (!player) return;
  for (const auto& handle : uiUnits) {
    UI_Unit* card = handle.get();
    if (!card) continue;
    for (const Data::ServerUnit& row : player->initializationData.serverUnits) {
      if (row.id == card->id()) {
        card->Initialize(row);
        break;
      }
    }
  }
}

UI_UnitsTraining& UI_Train::NewItem() {
  auto& item = _trainGrid->Add<UI_UnitsTraining>("Item", trainingItemHeight_);
  item.SetSize({trainingItemHeight_, trainingItemHeight_});
  trainigItems.emplace_back(&item);
  return item;
}

void UI_Train::StartTrainUnit(Data::UnitID id) {
  if (!_trainGrid) return;
  NewItem().Initialize(id);
}

void UI_Train::ClearTrainingItems() {
  for (auto& item : trainigItems)
    if (item) item->Destroy();
  trainigItems.clear();
}

void UI_Train::RemoveTrainingItem(UI_UnitsTraining* item) {
  auto it = std::find_if(trainigItems.begin(), trainigItems.end(),
                         [item](const Engine::Handle<UI_UnitsTraining>& h) { return h.get() == item; });
  if (it == trainigItems.end() || !item) return;
  trainigItems.erase(it);
  item->Destroy();
}

void UI_Train::Sync() {
  const Player* player = Player::instanse();
  if (!player) return;
  std::int64_t occupied = 0;
  for (const auto& handle : uiUnits) {
    if (UI_Unit* card = handle.get()) {
      card->Sync();
      occupied += card->housing();
    }
  }
  _occupiedHousing = ArmyLook::Saturate(occupied);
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
  for (std::size_t i = trainigItems.size(); i-- > 0;) {
    UI_UnitsTraining* item = trainigItems[i].get();
    const std::int64_t id = item ? item->databaseID() : -1;
    for (std::size_t j = units.size(); j-- > 0;) {
      if (units[j].databaseID == id) {
        if (item) item->Destroy();
        trainigItems.erase(trainigItems.begin() + static_cast<std::ptrdiff_t>(i));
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
    UI_UnitsTraining* target = nullptr;
    for (std::size_t i = trainigItems.size(); i-- > 0;) {
      UI_UnitsTraining* item = trainigItems[i].get();
      if (item && item->isPlaceholder() && item->id == unit.id) {
        target = item;
        break;
      }
    }
    if (!target) target = &NewItem();
    target->Initialize(unit);
  }
}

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
    break;
  }
}
