/*
 * Builds the laboratory's rows once in Start and refills them from the Player's data when the
 * screen opens, when a research is answered and when a countdown runs out. Initialize is the
 * centre of a row: it decides which panel to show, and Tick and ResearchResponse call it instead
 * of patching widgets themselves. Between refills a row remembers just the end time and the
 * running flag, so the Player's record has to be up to date before Initialize runs. RowTraits
 * supplies what differs between units and spells, which lets one template serve both.
 */
#include "screens/home/ui_research.h"

#include <chrono>
#include <string>
#include <type_traits>

#include <spdlog/spdlog.h>

#include "data/formulas.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "screens/home/ui_army_screen.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "world/world_seams.h"

UI_Research* UI_Research::instanse() { return Shell::scene().screens.Get<UI_Research>(); }

namespace {

constexpr float kListTop = 0.12f;  // the list runs to the bottom edge

// Left without a definition on purpose of the type system: a row of a kind that has no
// specialization below fails to compile instead of running with wrong data.
template <class Kind>
struct RowTraits;

template <>
struct RowTraits<Data::UnitID> {
  using Definition = Data::ServerUnit;
  static const std::vector<Definition>& Definitions(const Player& p) { return p.initializationData.serverUnits; }
  static std::string Name(Data::UnitID id) { return Language::UnitName(Language::Current(), id); }
  static Engine::SpritePtr Icon(Data::UnitID id) { return AssetsBank::GetUnitIcon(id); }
  static bool Unlocked(Data::UnitID id, const Player& p) {
    return Data::IsUnitUnlocked(id, p.barracksLevel(), p.darkBarracksLevel());
  }
  static void OpenInfo(Data::UnitID id) {
    // Without an info panel in the scene's registry the tap does nothing.
    if (Seams::ArmyInfoPanel* info = Shell::scene().screens.Get<Seams::ArmyInfoPanel>()) info->OpenUnitInfo(id);
  }
};

template <>
struct RowTraits<Data::SpellID> {
  using Definition = Data::ServerSpell;
  static const std::vector<Definition>& Definitions(const Player& p) { return p.initializationData.serverSpells; }
  static std::string Name(Data::SpellID id) { return Language::SpellName(Language::Current(), id); }
  static Engine::SpritePtr Icon(Data::SpellID id) { return AssetsBank::GetSpellIcon(id); }
  static bool Unlocked(Data::SpellID id, const Player& p) {
    return Data::IsSpellUnlocked(id, p.spellFactoryLevel(), p.darkSpellFactoryLevel());
  }
  static void OpenInfo(Data::SpellID id) {
    if (Seams::ArmyInfoPanel* info = Shell::scene().screens.Get<Seams::ArmyInfoPanel>()) info->OpenSpellInfo(id);
  }
};

std::string Title() {
  switch (Language::Current()) {
    case Language::LanguageID::chinese: return "实验室";
    case Language::LanguageID::persian: return "آزمایشگاه";
    default: return "Laboratory";
  }
}

std::string MaxCaption() {
  switch (Language::Current()) {
    case Language::LanguageID::chinese: return "满级";
    case Language::LanguageID::persian: return "حداکثر";
    default: return "MAX";
  }
}

// Level 3 reads "+3".
std::string Plus(int level) { return "+" + std::to_string(level); }

}  // namespace

// ---------------------------------------------------------------------------
// Rows

template <class Kind>
UI_ResearchRow<Kind>::UI_ResearchRow(Kind id, Engine::Vec2 cell) : _id(id) {
  using ArmyLook::Label;
  using ArmyLook::Picture;
  // Sizes below are fractions of the cell, so a row keeps its proportions at any screen height.
  const float h = cell.y, w = cell.x;
  SetSize(cell);

  _button = &Add<Engine::Button>("Button");
  _button->Stretch();
  _button->SetSprite(Engine::MakeBox(ArmyLook::kCard, 0.07f * w));
  _button->AddListener([this] { Clicked(); });

  _titleText = &Label(*this, "Title", {0.06f, 0.03f}, {0.95f, 0.2f}, 0.1f * h, Engine::HAlign::Left);
  _buttonInfo = &ArmyLook::RoundButton(*this, "Info", {0.0f, 0.0f}, {0.0f, 0.0f}, {70, 110, 170, 255}, "i", 0.11f * h);
  // Anchor and pivot both sit at the top right corner, so a negative x moves the button inwards.
  // In a cell 200 wide and 300 high it ends 8 from the right edge, 72 below the top, and is 38
  // square because both sides come from the width.
  _buttonInfo->SetAnchor({1.0f, 0.0f});
  _buttonInfo->SetPivot({1.0f, 0.0f});
  _buttonInfo->SetPosition({-0.04f * w, 0.24f * h});
  _buttonInfo->SetSize({0.19f * w, 0.19f * w});
  _buttonInfo->AddListener([this] { Info(); });

  _icon = &Picture(*this, "Icon", {0.5f, 0.21f}, {0.5f, 0.21f});
  _icon->SetPivot({0.5f, 0.0f});
  _icon->SetSize({0.36f * h, 0.36f * h});
  _icon->SetSprite(Engine::MakeLetterTile({120, 130, 150, 255}, "?"));

  // The state panels overlap, stretched over the whole cell, and start hidden; Initialize hides
  // the three again before it shows one.
  auto makePanel = [this](const char* name) -> Engine::Widget& {
    auto& p = Add<Engine::Widget>(name);
    p.Stretch();
    p.Hide();
    return p;
  };

  _normalPanel = &makePanel("Normal");
  _levelText = &Label(*_normalPanel, "Level", {0.06f, 0.58f}, {0.45f, 0.74f}, 0.1f * h, Engine::HAlign::Left,
                      {240, 196, 72, 255});
  _reqTimeText = &Label(*_normalPanel, "Time", {0.4f, 0.58f}, {0.94f, 0.74f}, 0.09f * h, Engine::HAlign::Right,
                        {170, 178, 196, 255});
  auto& strip = Picture(*_normalPanel, "CostStrip", {0.05f, 0.77f}, {0.95f, 0.96f});
  strip.SetSprite(Engine::MakeBox(ArmyLook::kStrip, 0.05f * w));
  _resourceIcon = &Picture(strip, "ResourceIcon", {0.0f, 0.5f}, {0.0f, 0.5f});
  _resourceIcon->SetPivot({0.0f, 0.5f});
  _resourceIcon->SetPosition({0.03f * w, 0.0f});
  _resourceIcon->SetSize({0.14f * h, 0.14f * h});
  _resourceText = &Label(strip, "Cost", {0.0f, 0.0f}, {0.95f, 1.0f}, 0.1f * h, Engine::HAlign::Right);

  _maxPanel = &makePanel("Max");
  _maxLevelText =
      &Label(*_maxPanel, "Level", {0.06f, 0.58f}, {0.45f, 0.74f}, 0.1f * h, Engine::HAlign::Left, {240, 196, 72, 255});
  auto& maxStrip = Picture(*_maxPanel, "MaxStrip", {0.05f, 0.77f}, {0.95f, 0.96f});
  maxStrip.SetSprite(Engine::MakeBox({70, 60, 30, 235}, 0.05f * w));
  Label(maxStrip, "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, 0.1f * h, Engine::HAlign::Center, {240, 196, 72, 255})
      .SetText(MaxCaption());

  _researchingPanel = &makePanel("Researching");
  auto& runStrip = Picture(*_researchingPanel, "TimeStrip", {0.05f, 0.77f}, {0.95f, 0.96f});
  runStrip.SetSprite(Engine::MakeBox({30, 70, 50, 235}, 0.05f * w));
  _timeText =
      &Label(runStrip, "TimeLeft", {0.0f, 0.0f}, {1.0f, 1.0f}, 0.1f * h, Engine::HAlign::Center, {140, 230, 160, 255});
}

template <class Kind>
void UI_ResearchRow<Kind>::Initialize() {
  // Start from a clean row, because this runs again and again on the same widgets. Clicked and
  // SetupItem turn the button off and nothing but this line turns it on, so without it a row would
  // stay dead after its first tap.
  _button->SetInteractable(true);
  researching = false;
  _normalPanel->Hide();
  _maxPanel->Hide();
  _researchingPanel->Hide();
  _titleText->SetText(RowTraits<Kind>::Name(_id));
  ArmyLook::FollowDirection(*_titleText);
  // A kind without an icon keeps the "?" tile from the constructor.
  if (auto icon = RowTraits<Kind>::Icon(_id)) _icon->SetSprite(icon);

  const Player* player = Player::instanse();
  if (!player) return;
  const Data::Research* record = ArmyLook::FindResearch(player->initializationData.research, kType, Data::NameOf(_id));
  // No record means the kind was never researched, which counts as level 1, so the search below
  // looks for level 2.
  const int level = record ? record->level : 1;

  const auto& definitions = RowTraits<Kind>::Definitions(*player);
  // Index of the definition one level up. With a record at level 3 it is the row with this id and
  // level 4; when the table ends at 3 it stays empty and the kind is at its maximum.
  std::optional<std::size_t> next;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    // level + 1 in 64 bits: a level of INT32_MAX has no next row.
    if (definitions[i].id == _id && static_cast<std::int64_t>(definitions[i].level) == std::int64_t{level} + 1) {
      next = i;
      break;
    }
  }
  // Tested before the running research, so a record without a next definition shows the maximum
  // panel whatever its end time says.
  if (!next) {
    _maxLevelText->SetText(Plus(level));
    _button->SetInteractable(false);
    _maxPanel->Show();
    return;
  }
  // An end time equal to now already counts as finished, the same limit Tick uses. If the two
  // differed, a countdown at zero could bounce between Tick and Initialize.
  if (record && record->end > player->data.nowTime) {
    // Blank until the next Tick writes the time left, so an old countdown does not flash up.
    _timeText->SetText("");
    _button->SetInteractable(false);
    _endResearch = record->end;
    _researchingPanel->Show();
    researching = true;
    return;
  }
  SetupItem(level, *next);
}

// Expects the button state that Initialize has just reset: this method can switch the button off
// but never on. The index refers to the full definition table, not to levels, and is checked
// because the method is public.
template <class Kind>
void UI_ResearchRow<Kind>::SetupItem(int level, std::size_t dataIndex) {
  const Player* player = Player::instanse();
  if (!player) return;
  const auto& definitions = RowTraits<Kind>::Definitions(*player);
  if (dataIndex >= definitions.size()) {
    spdlog::error("Laboratory: no definition row {} for {}", dataIndex, Data::NameOf(_id).value_or("?"));
    return;
  }
  const auto& row = definitions[dataIndex];
  _reqTimeText->SetText(Tools::SecondsToTimeFormat(static_cast<long long>(row.researchTime)));
  _levelText->SetText(Plus(level));

  // The strip has room for one price, so ChoosePrice reduces the four costs to a single resource
  // and amount. The check further down still compares the four costs one by one.
  const ArmyLook::Price price =
      ArmyLook::ChoosePrice(row.researchGold, row.researchElixir, row.researchDarkElixir, row.researchGems);
  if (auto icon = ArmyLook::ResourceIcon(price.resource)) _resourceIcon->SetSprite(icon);
  _resourceText->SetText(std::to_string(price.amount));

  if (!RowTraits<Kind>::Unlocked(_id, *player)) _button->SetInteractable(false);
  if (_button->interactable()) {
    // Having exactly the cost is enough: at 500 gold and no other cost, 500 gold leaves the button
    // on and 499 turns it off.
    const bool covered = player->data.gems >= row.researchGems && player->darkElixir() >= row.researchDarkElixir &&
                         player->gold() >= row.researchGold && player->elixir() >= row.researchElixir;
    if (!covered) _button->SetInteractable(false);
  }
  // Shown even when the button is off, so the player can still read the cost and time of a locked
  // or unaffordable level.
  _normalPanel->Show();
}

template <class Kind>
void UI_ResearchRow<Kind>::Clicked() {
  // Switched off before the request goes out, so a quick second tap cannot send it twice.
  // Initialize turns it on again.
  _button->SetInteractable(false);
  ArmyRequests::Research(kType, _id);
}

template <class Kind>
void UI_ResearchRow<Kind>::Info() {
  RowTraits<Kind>::OpenInfo(_id);
}

template <class Kind>
void UI_ResearchRow<Kind>::Tick() {
  if (!researching) return;
  const Player* player = Player::instanse();
  if (!player) return;
  const Data::DateTime now = player->data.nowTime;
  if (_endResearch > now) {
    _timeText->SetText(Tools::SecondsToTimeFormat(std::chrono::duration<double>(_endResearch.SecondsSince(now))));
  } else {
    // The countdown is over. Initialize reads the record afresh and sets the flag again if the
    // Player meanwhile holds a later end time.
    researching = false;
    Initialize();
  }
}

// The template's members are defined in this file, and the header declares both instantiations
// extern. A further kind would need its RowTraits, a line here and one in the header.
template class UI_ResearchRow<Data::UnitID>;
template class UI_ResearchRow<Data::SpellID>;

// ---------------------------------------------------------------------------
// The screen

UI_Research::UI_Research(Engine::Widget& parent) {
  ArmyLook::Frame frame = ArmyLook::MakeFrame(parent, "Research", Title(), false);
  _elements = frame.root;
  _closeButton = frame.close;
  // The list top and the three rows are passed again to MakeCardCell in Start; change them
  // together, or the cells no longer match the list they sit in.
  const ArmyLook::CardList list = ArmyLook::MakeCardList(*frame.root, kListTop, 3);
  _listRoot = list.list;
  _listLayout = list.cards;
}

UI_Research::~UI_Research() {
  // Unregister also runs from OnDestroy, so it has to tolerate a second call.
  Unregister();
  Shell::scene().screens.Remove<UI_Research>(*this);
}

void UI_Research::Awake() {
  // From here on instanse() finds the screen; the seam slots are filled later, in Start.
  Shell::scene().screens.Put<UI_Research>(*this);
  if (_elements) _elements->Hide();
}

void UI_Research::Start() {
  slots_.Register(*this);
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
  // Without a card list there are no rows to make, but the screen is already registered and can be
  // closed.
  if (!_listLayout) return;

  // The 720 stands in when the root widget is gone.
  const float H = _elements ? ArmyLook::ScreenHeight(*_elements) : 720.0f;
  const ArmyLook::CardCell cell = ArmyLook::MakeCardCell(H, kListTop, 3);

  const std::vector<Data::UnitID> unitKinds =
      UI_Train::instanse() ? UI_Train::instanse()->unitsList() : UI_Train::DefaultUnits();
  const std::vector<Data::SpellID> spellKinds =
      UI_Spell::instanse() ? UI_Spell::instanse()->spellsList() : UI_Spell::DefaultSpells();
  // The cast is unchecked: the layout that MakeCardList hands out must really be a ColumnGrid.
  auto& grid = static_cast<ArmyLook::ColumnGrid&>(*_listLayout);
  // Units go in before spells. Fit then needs the sum of both lists: 10 units and 5 spells make 15
  // cells.
  ArmyScreen::AddRows(grid, "Unit_", unitKinds, cell.size, units);
  ArmyScreen::AddRows(grid, "Spell_", spellKinds, cell.size, spells);
  // Three rows of cells, scrolled sideways.
  grid.Fit(cell.size, cell.spacing, unitKinds.size() + spellKinds.size());
}

void UI_Research::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
}

void UI_Research::Unregister() { slots_.Unregister(*this); }

void UI_Research::SetStatus(bool status) {
  if (status) {
    // Refilled before the root is shown, so the first visible frame has current levels and prices.
    // Closing skips this, since the next opening refills the rows anyway.
    for (auto& row : units)
      if (row) row->Initialize();
    for (auto& row : spells)
      if (row) row->Initialize();
  }
  if (_elements) _elements->SetActive(status);
  _active = status;
}

// Unlike SetStatus(false), this also brings the HUD back.
void UI_Research::Close() {
  if (_elements) _elements->Hide();
  _active = false;
  if (Seams::Home* hud = Shell::scene().screens.Get<Seams::Home>()) hud->SetStatus(true);
}

void UI_Research::ResearchResponse(int response, const std::optional<Data::Research>& research) {
  // With the window closed there is no row to refresh, as SetStatus(true) reads the Player's data
  // again. The record passed in serves to find the row; its contents are taken from the Player.
  if (response != 1 || !_active || !research) return;
  // The answer asks for no SYNC: the HUD would show the price untaken until
  // some other request asks for one.
  if (Player* player = Player::instanse()) player->RushSyncRequest();
  // A record without an id gives an empty name here instead of reading an empty optional. The view
  // points into the argument and is not kept after the call.
  const std::string_view wanted = research->globalID ? std::string_view(*research->globalID) : std::string_view();
  if (research->type == Data::ResearchType::spell) {
    for (auto& row : spells) {
      if (row && Data::NameOf(row->id()) == wanted) {
        row->Initialize();
        return;
      }
    }
  } else if (research->type == Data::ResearchType::unit) {
    for (auto& row : units) {
      if (row && Data::NameOf(row->id()) == wanted) {
        row->Initialize();
        return;
      }
    }
  }
}

void UI_Research::Update() {
  // The root can be active itself and still be out of sight under a hidden parent, so the
  // hierarchy is asked too.
  if (!_active || !_elements || !_elements->activeInHierarchy()) return;
  for (auto& row : units)
    if (row) row->Tick();
  for (auto& row : spells)
    if (row) row->Tick();
}
