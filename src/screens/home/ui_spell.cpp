/*
 * Runs the brewing queue of the spell screen as a local picture of the player's spell records.
 * StartBrewingSpell appends a placeholder with no database id; Sync drops items whose record is
 * ready and passes on to UpdateBrewingList, which ties unready records to placeholders or appends
 * new items. Between syncs Update steps the items, and a finished one takes itself out through
 * RemoveTrainingItem. Awake must run before instanse() can find the screen, and Start before the
 * first opening, as it makes the cards and sets the item height.
 */
#include "screens/home/ui_spell.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/scene.h"
#include "screens/home/ui_army_screen.h"
#include "screens/home/ui_spell_brewing.h"
#include "screens/home/ui_spell_item.h"
#include "screens/home/ui_train_look.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "world/world_seams.h"

UI_Spell* UI_Spell::instanse() { return Shell::scene().screens.Get<UI_Spell>(); }

namespace {

constexpr float kQueueTop = 0.115f, kQueueBottom = 0.285f;
constexpr float kListTop = 0.30f;

// Read once, by the constructor, so the heading keeps the language that was current then.
std::string Title() {
  switch (Language::Current()) {
    case Language::LanguageID::chinese: return "制作法术";
    case Language::LanguageID::persian: return "ساخت طلسم‌ها";
    default: return "Brew spells";
  }
}

}  // namespace

std::vector<Data::SpellID> UI_Spell::DefaultSpells() {
  using S = Data::SpellID;
  return {S::lightning, S::healing, S::rage, S::freeze, S::invisibility, S::earthquake, S::haste, S::skeleton, S::bat};
}

UI_Spell::UI_Spell(Engine::Widget& parent, std::vector<Data::SpellID> spellsAvailable)
    : _spellsAvailable(std::move(spellsAvailable)) {
  const ArmyLook::QueueFrame q =
      ArmyLook::MakeQueueFrame(parent, "Spell", Title(), Data::BuildingID::spellfactory, kQueueTop, kQueueBottom);
  _elements = q.frame.root;
  _closeButton = q.frame.close;
  _housingText = q.frame.housing;
  _brewingGridRoot = q.queueRoot;
  _brewGrid = q.queue;
  const ArmyLook::CardList list = ArmyLook::MakeCardList(*q.frame.root, kListTop, 2);
  _listRoot = list.list;
  _listLayout = list.cards;
}

UI_Spell::~UI_Spell() {
  Unregister();
  Shell::scene().screens.Remove<UI_Spell>(*this);
}

void UI_Spell::Awake() {
  Shell::scene().screens.Put<UI_Spell>(*this);
  if (_elements) _elements->Hide();
}

void UI_Spell::Start() {
  slots_.Register(*this);

  // With 720 as the height, the queue band gives items of (0.285 - 0.115) * 720 = 122.4.
  const float H = _elements ? ArmyLook::ScreenHeight(*_elements) : 720.0f;
  brewingItemHeight_ = (kQueueBottom - kQueueTop) * H;
  if (_listLayout)
    ArmyScreen::AddCards(static_cast<ArmyLook::ColumnGrid&>(*_listLayout), _spellsAvailable,
                         ArmyLook::MakeCardCell(H, kListTop, 2), uiSpells);
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
}

void UI_Spell::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
}

void UI_Spell::Unregister() { slots_.Unregister(*this); }

int UI_Spell::ArmyFree() const {
  // Subtracts in 64 bits so that the difference cannot overflow before Saturate narrows it.
  return ArmyLook::Saturate(static_cast<std::int64_t>(_availableHousing) - _occupiedHousing);
}

// Clearing first makes Sync rebuild the queue from records alone, and Initialize comes before Sync
// because both work on the same cards. Hiding through SetStatus(false) leaves the HUD as it is;
// Close is the path that brings it back.
void UI_Spell::SetStatus(bool status) {
  ClearBrewingItems();
  if (status) {
    if (Seams::Home* hud = Shell::scene().screens.Get<Seams::Home>()) hud->SetStatus(false);
    Initialize();
    Sync();
  }
  if (_elements) _elements->SetActive(status);
  isOpen = status;
}

void UI_Spell::Close() {
  ClearBrewingItems();
  if (_elements) _elements->Hide();
  isOpen = false;
  if (Seams::Home* hud = Shell::scene().screens.Get<Seams::Home>()) hud->SetStatus(true);
}

void UI_Spell::Initialize() {
  if (const Player* player = Player::instanse())
    ArmyScreen::InitializeCards(uiSpells, player->initializationData.serverSpells);
}

UI_SpellBrewing& UI_Spell::NewItem() { return ArmyScreen::AddItem(*_brewGrid, brewingItemHeight_, brewingItems); }

void UI_Spell::StartBrewingSpell(Data::SpellID id) {
  if (!_brewGrid) return;
  NewItem().Initialize(id);  // not numbered until the next renumbering
}

void UI_Spell::ClearBrewingItems() { ArmyScreen::ClearItems(brewingItems); }

void UI_Spell::RemoveTrainingItem(int i) {
  if (i < 0 || i >= static_cast<int>(brewingItems.size())) return;
  if (UI_SpellBrewing* item = brewingItems[static_cast<std::size_t>(i)].get()) item->Destroy();
  // The handle is erased even when its item is gone. Renumbering follows because the item at index
  // 0 is the one that brews: removing 0 from a queue of three turns 1 and 2 into 0 and 1.
  brewingItems.erase(brewingItems.begin() + i);
  ResetBrewingItemsIndex();
}

void UI_Spell::ResetBrewingItemsIndex() {
  for (std::size_t i = 0; i < brewingItems.size(); ++i)
    if (UI_SpellBrewing* item = brewingItems[i].get()) item->index = static_cast<int>(i);
}

void UI_Spell::Sync() {
  const Player* player = Player::instanse();
  if (!player) return;
  _occupiedHousing = ArmyScreen::SyncCards(uiSpells);
  // Zero stands when there is no spell factory; otherwise the first one in the list decides.
  _availableHousing = 0;
  for (const Data::Building& b : player->data.buildings) {
    if (b.id == Data::BuildingID::spellfactory) {
      _availableHousing = b.capacity;
      break;
    }
  }
  if (_housingText) _housingText->SetText(std::to_string(_occupiedHousing) + "/" + std::to_string(_availableHousing));

  const auto& spells = player->data.spells;
  // Walks from the back because RemoveTrainingItem erases: entries still to be visited keep their
  // positions.
  for (std::size_t i = brewingItems.size(); i-- > 0;) {
    UI_SpellBrewing* item = brewingItems[i].get();
    if (!item || item->destroyed()) {
      RemoveTrainingItem(static_cast<int>(i));
      continue;
    }
    const std::int64_t id = item->databaseID();
    auto found = std::find_if(spells.begin(), spells.end(), [id](const Data::Spell& s) { return s.databaseID == id; });
    // An item with a record leaves when that record is ready. One without stays, as a placeholder
    // still waiting, unless its remove() is set.
    if (found != spells.end() ? found->ready : item->remove()) RemoveTrainingItem(static_cast<int>(i));
  }
  UpdateBrewingList();
}

void UI_Spell::UpdateBrewingList() {
  const Player* player = Player::instanse();
  if (!player || !_brewGrid) return;
  for (const Data::Spell& spell : player->data.spells) {
    if (spell.ready) continue;
    bool known = false;
    for (const auto& handle : brewingItems) {
      const UI_SpellBrewing* item = handle.get();
      if (item && item->hasRecord() && item->databaseID() == spell.databaseID) {
        known = true;
        break;
      }
    }
    if (known) continue;
    UI_SpellBrewing* target = ArmyScreen::LastPlaceholder(brewingItems, spell.id);
    if (!target) target = &NewItem();
    // Initialize resets the bar and takes over the record's progress, so it is run just for items
    // not yet tied to this record; from here on the database id lets the next pass find the item
    // as known.
    target->Initialize(spell);
  }
  ResetBrewingItemsIndex();
}

void UI_Spell::Update() {
  if (!_elements || !_elements->activeInHierarchy()) return;
  const float dt = app().time().deltaTime;
  // Items may leave the queue while they step; walk a copy.
  const std::vector<Engine::Handle<UI_SpellBrewing>> items = brewingItems;
  for (const auto& handle : items) {
    UI_SpellBrewing* item = handle.get();
    if (!item || item->destroyed() || !item->activeInHierarchy()) continue;
    item->Step(dt);
  }
}
