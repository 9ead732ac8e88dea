/*
 * Builds the shop panel in code, fills it with one card per offered building, and turns a chosen
 * building into a preview on the build grid. Awake registers the object in the scene's screens and
 * creates the widgets hidden; Start then adds the cards, so the card list has to exist by that
 * time. SetStatus is the single switch for showing and hiding: opening it rereads the player's
 * totals and tells the cards whether a worker is free. PlaceBuilding checks the price, hides the
 * shop, shows the home screen again and hands over to the build panel. Player data is read here
 * but not changed.
 */
#include "screens/home/ui_shop.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/layout_group.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop_rules.h"
#include "shell/assets_bank.h"
#include "shell/language_text.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

// Asks the current scene's registry on each call, so the shop is found only between Awake and its
// removal in OnDestroy or the destructor.
UI_Shop* UI_Shop::instanse() { return Shell::scene().screens.Get<UI_Shop>(); }

namespace {

using Data::BuildingID;

constexpr float kPanelWidth = 1220.0f;
constexpr float kPanelHeight = 470.0f;
constexpr float kHeader = 96.0f;

// True once the guide has started and while the "tutorial" preference is 0; a preference that was
// never written also reads as 0. A true result implies that the guide is registered, which
// SetStatus relies on.
bool TutorialRunning(Engine::App& app) {
  Seams::FirstRunGuide* guide = Shell::scene().screens.Get<Seams::FirstRunGuide>();
  return guide && guide->started() && app.preferences().GetInt("tutorial", 0) == 0;
}

}  // namespace

// The order matters when this list is used, because MakeCards adds cards in list order. The
// clancastle entry makes IsBuildingInShop answer true but gets no card.
std::vector<BuildingID> UI_Shop::DefaultBuildings() {
  return {BuildingID::buildershut,    BuildingID::armycamp,
          BuildingID::barracks,       BuildingID::darkbarracks,
          BuildingID::spellfactory,   BuildingID::darkspellfactory,
          BuildingID::laboratory,     BuildingID::clancastle,
          BuildingID::goldmine,       BuildingID::elixirmine,
          BuildingID::darkelixirmine, BuildingID::goldstorage,
          BuildingID::elixirstorage,  BuildingID::darkelixirstorage,
          BuildingID::cannon,         BuildingID::archertower,
          BuildingID::mortor,         BuildingID::airdefense,
          BuildingID::wizardtower,    BuildingID::airsweeper,
          BuildingID::hiddentesla,    BuildingID::bombtower,
          BuildingID::xbow,           BuildingID::infernotower,
          BuildingID::wall,           BuildingID::boomb,
          BuildingID::springtrap,     BuildingID::airbomb,
          BuildingID::giantbomb,      BuildingID::seekingairmine,
          BuildingID::skeletontrap};
}

UI_Shop::UI_Shop(Engine::Widget& layer) : UI_Shop(layer, Options{}) {}

// Only stores the list and the layer; no widget exists until Awake runs.
UI_Shop::UI_Shop(Engine::Widget& layer, Options options)
    : _buildingsAvailable(std::move(options.buildingsAvailable)), layer_(layer) {}

// Repeats the removals of OnDestroy so that the registry keeps no pointer to a dead object, even
// if OnDestroy did not run. Remove therefore has to accept a second call for the same object.
UI_Shop::~UI_Shop() {
  Shell::scene().screens.Remove<UI_Shop>(*this);
  Shell::scene().screens.Remove<Seams::ShopOpener>(*this);
}

// Build must come before Init, which looks the list up by widget name. Hiding comes last, once
// everything is in place.
void UI_Shop::Awake() {
  Shell::scene().screens.Put<UI_Shop>(*this);
  Shell::scene().screens.Put<Seams::ShopOpener>(*this);
  Build();
  Init();
  if (Engine::Widget* e = _elements.get()) e->Hide();
}

void UI_Shop::Start() { MakeCards(); }

// Destroys the parent of Elements, which is the root added to the layer, so the whole widget tree
// goes with the shop. The layer itself stays.
void UI_Shop::OnDestroy() {
  Shell::scene().screens.Remove<UI_Shop>(*this);
  Shell::scene().screens.Remove<Seams::ShopOpener>(*this);
  if (Engine::Widget* e = _elements.get())
    if (Engine::Widget* root = e->parent()) root->Destroy();
}

void UI_Shop::Build() {
  scale_ = PanelStyle::ScaleFor(app().ui().screenSize());
  const float s = scale_;
  auto& root = layer_.Add<Engine::Widget>("UI_Shop");
  root.Stretch();

  // A dimmed backdrop that keeps taps off the world while the shop is open.
  auto& elements = root.Add<Engine::Image>("Elements");
  elements.Stretch();
  elements.SetColor({8, 12, 18, 170});
  elements.SetRaycastTarget(true);
  // The handle points at the backdrop, not the panel. The panel and the card list are both
  // children of the backdrop, so switching this one widget shows or hides everything.
  _elements = &elements;

  auto& panel = elements.Add<Engine::Image>("Panel");
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {kPanelWidth * s, kPanelHeight * s});
  panel.SetSprite(Engine::MakeBox(PanelStyle::kPanel, 18.0f * s));

  auto& header = panel.Add<Engine::Image>("Header");
  header.Place({0.5f, 0.0f}, {0.0f, 0.0f}, {kPanelWidth * s, kHeader * s});
  header.SetSprite(Engine::MakeBox(PanelStyle::kPanelEdge, 18.0f * s));
  header.SetRaycastTarget(false);

  const Language::LanguageID language = Language::Current();
  auto& title = PanelStyle::AddLabel(panel, "Title", "Shop", 38.0f, s, PanelStyle::kAccent);
  title.Place({0.0f, 0.0f}, {34.0f * s, 18.0f * s}, {260.0f * s, 60.0f * s});
  title.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
  LanguageText::Apply(title, {{Language::LanguageID::persian, "فروشگاه"}, {Language::LanguageID::chinese, "商店"}},
                      language);

  BuildTotals(panel, s);

  auto& close = panel.Add<Engine::Button>("Close");
  close.Place({1.0f, 0.0f}, {-19.0f * s, 19.0f * s}, {58.0f * s, 58.0f * s});
  close.SetSprite(Engine::MakeDisc({200, 60, 52, 255}));
  auto& mark = PanelStyle::AddLabel(close, "Label", "\xE2\x9C\x96", 30.0f, s, PanelStyle::kText);
  mark.Stretch();
  _closeButton = &close;

  // The cards scroll sideways; Elements/Buildings is the scroll view Init looks for.
  BuildCardList(elements, s);
}

// The player's totals: gold, elixir, dark elixir, gems.
void UI_Shop::BuildTotals(Engine::Widget& panel, float s) {
  // The bank may be absent and a single icon may be null; in either case the chip shows a plain
  // square in the resource's colour.
  AssetsBank* bank = AssetsBank::instanse();
  struct Chip {
    const char* name;
    Engine::Color color;
    AssetsBank::Icon icon;
    // Points at the member handle that receives the value label, so the loop below can fill four
    // different members and SetStatus can update them later.
    Engine::Handle<Engine::Text>* field;
  } chips[] = {
      {"Gold", PanelStyle::kGold, bank ? bank->goldIcon : nullptr, &_goldText},
      {"Elixir", PanelStyle::kElixir, bank ? bank->elixirIcon : nullptr, &_elixirText},
      {"Dark", PanelStyle::kDark, bank ? bank->darkIcon : nullptr, &_darkText},
      {"Gems", PanelStyle::kGem, bank ? bank->gemsIcon : nullptr, &_gemsText},
  };
  // Chips are 180 wide and advance by 192, leaving gaps of 12. They start at 310, 502, 694 and
  // 886, so the last one ends at 1066, inside the 1220 panel.
  float x = 310.0f;
  for (Chip& c : chips) {
    auto& chip = panel.Add<Engine::Image>(c.name);
    chip.Place({0.0f, 0.0f}, {x * s, 24.0f * s}, {180.0f * s, 48.0f * s});
    chip.SetSprite(Engine::MakeBox({20, 26, 40, 255}, 12.0f * s));
    chip.SetRaycastTarget(false);
    auto& icon = chip.Add<Engine::Image>("Icon");
    icon.Place({0.0f, 0.5f}, {7.0f * s, 0.0f}, {36.0f * s, 36.0f * s});
    icon.SetRaycastTarget(false);
    if (c.icon) icon.SetSprite(c.icon);
    else icon.SetColor(c.color);
    auto& value = PanelStyle::AddLabel(chip, "Value", "0", 24.0f, s, PanelStyle::kText);
    value.Place({0.0f, 0.5f}, {52.0f * s, 0.0f}, {120.0f * s, 40.0f * s});
    value.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
    value.SetWrap(false);
    *c.field = &value;
    x += 192.0f;
  }
}

// The horizontal list the building cards go into.
void UI_Shop::BuildCardList(Engine::Widget& elements, float s) {
  auto& buildings = elements.Add<Engine::ScrollView>("Buildings");
  // The height is 470 - 96 - 24 = 350 before scaling. The vertical offset is then -235 + 96 + 12 +
  // 175 = 48 below the centre, which leaves 12 under the header and 12 above the panel's bottom
  // edge.
  const float listHeight = (kPanelHeight - kHeader - 24.0f) * s;
  // Its parent is the whole screen: centred under the panel's header.
  buildings.Place({0.5f, 0.5f}, {0.0f, (-kPanelHeight / 2.0f + kHeader + 12.0f) * s + listHeight / 2.0f},
                  {(kPanelWidth - 32.0f) * s, listHeight});
  buildings.vertical = false;
  buildings.horizontal = true;
  // The name "Content" is what Init searches for under the viewport; renaming it here alone would
  // leave the shop without cards.
  auto row = std::make_unique<Engine::HorizontalLayout>("Content");
  row->fitContent = true;
  row->spacing = 14.0f * s;
  row->padding = {8.0f * s, 8.0f * s, 8.0f * s, 8.0f * s};
  row->childAlignment = Engine::Align::Center;
  Engine::LayoutGroup& cards = buildings.SetContent(std::move(row));
  cards.SetAnchor({0.0f, 0.0f});
  cards.SetPivot({0.0f, 0.0f});
  cards.SetSize({0.0f, listHeight});
}

// Each lookup depends on the one before it, and handles that are already set are kept. If a step
// finds nothing, the later ones stay empty and MakeCards adds no cards.
void UI_Shop::Init() {
  Engine::Widget* root = _elements.get() ? _elements->parent() : nullptr;
  if (!root) return;
  if (!scrollRect) scrollRect = root->Find<Engine::ScrollView>("Elements/Buildings");
  if (!viewport && scrollRect) viewport = scrollRect->Find("Viewport");
  if (!content && viewport) content = viewport->Find("Content");
  if (!_buildingsGrid) _buildingsGrid = content.get();
}

void UI_Shop::MakeCards() {
  // Connected before the early return below, so the shop can be closed even when there is no card
  // list.
  if (Engine::Button* close = _closeButton.get()) close->AddListener([this] { CloseShop(); });
  Engine::Widget* parent = _buildingsGrid.get();
  if (!parent) return;
  // Remembers the ids already shown, so a repeated id keeps its first position only: cannon, wall,
  // cannon gives two cards.
  std::vector<BuildingID> made;
  for (BuildingID id : _buildingsAvailable) {
    if (id == BuildingID::clancastle || std::find(made.begin(), made.end(), id) != made.end()) continue;
    made.push_back(id);
    auto& card = parent->Add<UI_Building>(std::string(Data::NameOf(id).value_or("building")), scale_);
    card.setId(id);
    ui_buildings.emplace_back(&card);
  }
}

// Checks the configured list rather than the cards, so it also works before Start.
bool UI_Shop::IsBuildingInShop(BuildingID id) const {
  return std::find(_buildingsAvailable.begin(), _buildingsAvailable.end(), id) != _buildingsAvailable.end();
}

// Hiding the shop while the tutorial runs also advances the guide, whether the player closed it or
// placed a building.
void UI_Shop::SetStatus(bool status) {
  if (status) {
    if (Player* player = Player::instanse()) {
      if (Engine::Text* t = _goldText.get()) t->SetText(std::to_string(player->gold()));
      if (Engine::Text* t = _elixirText.get()) t->SetText(std::to_string(player->elixir()));
      if (Engine::Text* t = _darkText.get()) t->SetText(std::to_string(player->darkElixir()));
      if (Engine::Text* t = _gemsText.get()) t->SetText(std::to_string(player->data.gems));
    }
    // Returns the list to its horizontal start on each opening and leaves the vertical offset
    // alone.
    if (Engine::ScrollView* scroll = scrollRect.get()) scroll->SetOffset({0.0f, scroll->offset().y});
    int huts = 0, busy = 0;
    if (Player* player = Player::instanse()) {
      for (const Data::Building& b : player->data.buildings) {
        if (b.id == BuildingID::buildershut) ++huts;
        if (b.isConstructing) ++busy;
      }
    }
    // Each building under construction occupies one hut: with 2 huts, 1 construction leaves a
    // worker and 2 leave none. Without a player both counts are 0, so no worker is reported.
    const bool haveWorker = busy < huts;
    for (auto& card : ui_buildings)
      if (UI_Building* c = card.get()) c->Initialize(haveWorker);
  } else if (TutorialRunning(app())) {
    Shell::scene().screens.Get<Seams::FirstRunGuide>()->ExcuteStep(2);
  }
  _active = status;
  if (Engine::Widget* e = _elements.get()) e->SetActive(status);
}

void UI_Shop::CloseShop() {
  SoundManager::Click();
  SetStatus(false);
  if (Seams::Home* home = Shell::scene().screens.Get<Seams::Home>()) home->SetStatus(true);
}

// Returns false before anything on screen has changed, so a refused choice leaves the shop open.
// True means a preview is on the grid, not that the building has been bought.
bool UI_Shop::PlaceBuilding(BuildingID id, int x, int y) {
  Seams::Home* home = Shell::scene().screens.Get<Seams::Home>();
  Player* player = Player::instanse();
  BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  if (!home || !player || !grid) return false;
  const Seams::Home::Template found = home->GetBuildingTemplate(id);
  if (!found.building || !found.definition) return false;
  const Data::ServerBuilding& shown = *found.definition;
  // One negative coordinate is enough to replace both: (-1, 5) gives up the 5 as well and takes
  // the grid's best place for this footprint.
  if (x < 0 || y < 0) {
    const Engine::Cell best = grid->GetBestBuildingPlace(shown.rows, shown.columns);
    x = best.x;
    y = best.y;
  }

  Data::Building record;
  record.x = x;
  record.y = y;
  record.id = id;
  record.level = 1;
  record.databaseID = 0;

  const std::string name(Data::NameOf(id).value_or(""));
  const auto& definitions = player->initializationData.serverBuildings;
  // Kept as an index because the preview is given its definition's position in serverBuildings,
  // not a pointer.
  int index = -1;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    if (definitions[i].id == name && definitions[i].level == 1) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return false;
  // Read from the shared definition: the shop writes the hut price there.
  const Data::ServerBuilding& d = definitions[static_cast<std::size_t>(index)];
  record.columns = d.columns;
  record.rows = d.rows;
  record.buildTime = d.buildTime;

  // Having exactly the price is enough: 100 gold pays for a cost of 100, while 99 is refused. The
  // amounts are only compared here; nothing is deducted.
  if (player->data.gems < d.requiredGems) return false;
  if (player->elixir() < d.requiredElixir) return false;
  if (player->gold() < d.requiredGold) return false;
  if (player->darkElixir() < d.requiredDarkElixir) return false;

  // All refusals are behind this point. The shop is hidden through SetStatus rather than
  // CloseShop, so no click sound is played here.
  SetStatus(false);
  home->SetStatus(true);

  // One preview at a time: a preview left over would stay on the grid in no list.
  if (Building::buildInstanse()) {
    if (UI_Build* bar = UI_Build::instanse()) bar->Cancel();
    else Building::buildInstanse()->RemovedFromGrid();
  }

  // Created after any earlier preview has been dealt with, because setBuildInstanse below takes
  // over the single current-preview slot.
  Building& preview = app().Create<Building>(name, *found.building);
  preview.position = {};
  preview.setRows(record.rows);
  preview.setColumns(record.columns);
  preview.setServerIndex(index);
  record.radius = 0.0f;
  preview.setData(record);
  preview.setDatabaseID(0);
  // Before it is placed: only the building being placed sets the confirm button.
  Building::setBuildInstanse(&preview);
  preview.PlacedOnGrid(x, y, false, false);
  if (preview._baseArea) preview._baseArea->SetActive(true);

  // The camera and the build panel are optional: without them the preview still stands and the
  // call still succeeds.
  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(true);
  if (Seams::BuildPanel* bar = Shell::scene().screens.Get<Seams::BuildPanel>()) bar->SetStatus(true);
  return true;
}
