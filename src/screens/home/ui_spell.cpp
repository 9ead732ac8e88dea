#include "screens/home/ui_spell.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/app.h"
#include "screens/home/ui_spell_brewing.h"
#include "screens/home/ui_spell_item.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/player.h"

UI_Spell* UI_Spell::_instance = nullptr;

namespace {

constexpr float kQueueTop = 0.115f, kQueueBottom = 0.285f;
constexpr float kListTop = 0.30f;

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
  const float H = ArmyLook::ScreenHeight(parent);
  ArmyLook::Frame frame = ArmyLook::MakeFrame(parent, "Spell", Title(), true);
  _elements = frame.root;
  _closeButton = frame.close;
  _housingText = frame.housing;
  frame.housing->SetText("0/0");
  frame.housingIcon->SetSprite(AssetsBank::GetBuildingIcon(Data::BuildingID::spellfactory, 1));

  auto& strip = ArmyLook::Picture(*frame.root, "QueueStrip", {0.0f, kQueueTop}, {1.0f, kQueueBottom});
  strip.SetSprite(Engine::MakeBox(ArmyLook::kStrip, 0.0f));
  strip.SetSize({0.0f, 0.012f * H});

  auto& queueRoot = frame.root->Add<Engine::Widget>("Queue");
  queueRoot.SetAnchors({0.015f, kQueueTop}, {0.985f, kQueueBottom});
  queueRoot.SetSize({0.0f, 0.0f});
  _brewingGridRoot = &queueRoot;
  auto& grid = queueRoot.Add<Engine::HorizontalLayout>("Items");
  grid.Stretch();
  grid.spacing = 0.01f * H;
  grid.childAlignment = Engine::Align::Center;
  grid.SetClipChildren(true);
  _brewGrid = &grid;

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

UI_Spell::~UI_Spell() {
  Unregister();
  if (_instance == this) _instance = nullptr;
}

void UI_Spell::Awake() {
  _instance = this;
  if (_elements) _elements->Hide();
}

void UI_Spell::Start() {
  if (Player* player = Player::instanse()) {
    player->screens.spell = this;
    registered_ = true;
  }
  Seams::WorldScreens::instance().spell = this;

  const float H = _elements ? ArmyLook::ScreenHeight(*_elements) : 720.0f;
  const float s = 0.01f * H;
  const float cellHeight = ((1.0f - kListTop) * H - 3.0f * s) / 2.0f;
  const Engine::Vec2 cell{0.9f * cellHeight, cellHeight};
  brewingItemHeight_ = (kQueueBottom - kQueueTop) * H;

  std::vector<Data::SpellID> kinds;
  for (Data::SpellID id : _spellsAvailable)
    if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
  if (_listLayout) {
    auto& grid = static_cast<ArmyLook::ColumnGrid&>(*_listLayout);
    grid.Fit(cell, s, kinds.size());
    for (Data::SpellID id : kinds) {
      const auto name = Data::NameOf(id);
      auto& card = grid.Add<UI_SpellItem>("Card_" + std::string(name ? *name : "unknown"), id, cell);
      uiSpells.emplace_back(&card);
    }
  }
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
}

void UI_Spell::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
}

void UI_Spell::Unregister() {
  if (registered_) {
    if (Player* player = Player::instanse(); player && player->screens.spell == this) player->screens.spell = nullptr;
    registered_ = false;
  }
  auto& world = Seams::WorldScreens::instance();
  if (world.spell == this) world.spell = nullptr;
}

int UI_Spell::ArmyFree() const { return ArmyLook::Saturate(static_cast<std::int64_t>(_availableHousing) - _occupiedHousing); }

void UI_Spell::SetStatus(bool status) {
  ClearBrewingItems();
  if (status) {
    if (Seams::HudStatus* hud = Seams::ArmyScreens::instance().hud) hud->SetStatus(false);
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
  if (Seams::HudStatus* hud = Seams::ArmyScreens::instance().hud) hud->SetStatus(true);
}

void UI_Spell::Initialize() {
  const Player* player = Player::instanse();
  if (!player) return;
  for (const auto& handle : uiSpells) {
    UI_SpellItem* card = handle.get();
    if (!card) continue;
    for (const Data::ServerSpell& row : player->initializationData.serverSpells) {
      if (row.id == card->id()) {
        card->Initialize(row);
        break;
      }
    }
  }
}

UI_SpellBrewing& UI_Spell::NewItem() {
  auto& item = _brewGrid->Add<UI_SpellBrewing>("Item", brewingItemHeight_);
  item.SetSize({brewingItemHeight_, brewingItemHeight_});
  brewingItems.emplace_back(&item);
  return item;
}

void UI_Spell::StartBrewingSpell(Data::SpellID id) {
  if (!_brewGrid) return;
  NewItem().Initialize(id);  // not numbered until the next renumbering
}

void UI_Spell::ClearBrewingItems() {
  for (auto& item : brewingItems)
    if (item) item->Destroy();
  brewingItems.clear();
}

void UI_Spell::RemoveTrainingItem(int i) {
  if (i < 0 || i >= static_cast<int>(brewingItems.size())) return;
  if (UI_SpellBrewing* item = brewingItems[static_cast<std::size_t>(i)].get()) item->Destroy();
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
  std::int64_t occupied = 0;
  for (const auto& handle : uiSpells) {
    if (UI_SpellItem* card = handle.get()) {
      card->Sync();
      occupied += card->housing();
    }
  }
  _occupiedHousing = ArmyLook::Saturate(occupied);
  _availableHousing = 0;
  for (const Data::Building& b : player->data.buildings) {
    if (b.id == Data::BuildingID::spellfactory) {
      _availableHousing = b.capacity;
      break;
    }
  }
  if (_housingText) _housingText->SetText(std::to_string(_occupiedHousing) + "/" + std::to_string(_availableHousing));

  const auto& spells = player->data.spells;
  for (std::size_t i = brewingItems.size(); i-- > 0;) {
    UI_SpellBrewing* item = brewingItems[i].get();
    if (!item || item->destroyed()) {
      RemoveTrainingItem(static_cast<int>(i));
      continue;
    }
    const std::int64_t id = item->databaseID();
    auto found = std::find_if(spells.begin(), spells.end(), [id](const Data::Spell& s) { return s.databaseID == id; });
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
    UI_SpellBrewing* target = nullptr;
    for (std::size_t i = brewingItems.size(); i-- > 0;) {
      UI_SpellBrewing* item = brewingItems[i].get();
      if (item && item->isPlaceholder() && item->id == spell.id) {
        target = item;
        break;
      }
    }
    if (!target) target = &NewItem();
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
