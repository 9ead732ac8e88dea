/*
 * Runs the home screen's HUD and keeps the building objects on the grid equal to the server's
 * records. Awake builds the widgets, Start finds the grid, registers the interfaces and wires the
 * buttons, and from then on Player pushes texts and fills in while DataSynced adopts, creates,
 * updates or removes buildings. The _active flag decides whether synced records and the shield
 * countdown are applied, and it is separate from visibility, so the HUD can be seen while it is
 * inactive. Leaving the screen goes through SetStatus, which first drops the selection and any
 * placement in progress. Bars and collect buttons that float over buildings live under their own
 * root, beside the HUD's.
 */
#include "screens/home/ui_main.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_main_look.h"
#include "screens/home/ui_tutorial.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/ui_bar.h"

UI_Main* UI_Main::instanse() { return Shell::scene().screens.Get<UI_Main>(); }

namespace {

using Engine::Vec2;

// Gives the enum's name where there is one and otherwise the plain number, so a kind the client
// does not know can still be named in the log.
std::string MemberName(Data::BuildingID id) {
  if (auto name = Data::NameOf(id)) return std::string(*name);
  return std::to_string(Data::ToInt(id));
}

// Whole seconds from `from` to `to`, fractions cut off toward zero.
long long WholeSeconds(const Data::DateTime& to, const Data::DateTime& from) {
  // Both tick counts lie within the DateTime range, so the difference fits.
  return (to.ticks - from.ticks) / Data::DateTime::kTicksPerSecond;
}

// Builds a bar of two images and returns the inner one, whose fill amount callers change. The
// track around it is reached through parent(), and that is the widget to place, since the fill
// stretches inside it with a 3 unit border.
Engine::Image& Fill(Engine::Widget& parent, std::string name, Engine::Color color, Vec2 size, float s) {
  auto& track = parent.Add<Engine::Image>(std::move(name) + "Track");
  track.SetSize(size);
  track.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 8.0f * s));  // opaque over the base
  track.SetRaycastTarget(false);
  auto& fill = track.Add<Engine::Image>("Fill");
  fill.Stretch(3.0f * s, 3.0f * s, 3.0f * s, 3.0f * s);
  fill.SetSprite(Engine::MakeBox(color, 6.0f * s));
  fill.SetFillMethod(Engine::FillMethod::Horizontal);
  // Starts empty; the Show functions set the real amount.
  fill.SetFillAmount(0.0f);
  fill.SetRaycastTarget(false);
  return fill;
}

// The HUD's plates keep taps from the world behind them.
Engine::Image& Plate(Engine::Widget& root, const char* name, Vec2 size, float radius) {
  Engine::Image& strip = HomeLook::Strip(root, name, size, radius);
  strip.SetRaycastTarget(true);
  return strip;
}

}  // namespace

// The grid may be null, in which case Start looks it up in the scene. An empty template list means
// the complete built-in set.
UI_Main::UI_Main(Engine::Widget& canvas, BuildGrid* grid, std::vector<BuildingTemplate> templates)
    : _grid(grid), _buildingTemplates(std::move(templates)), canvas_(canvas) {
  if (_buildingTemplates.empty()) _buildingTemplates = BuildingTemplates::All();
  // Collect buttons: a round coin of the resource's colour, a little above the mine.
  auto collect = [](const char* name, HomeLook::Resource resource) {
    // The maker outlives this constructor, so it captures by value. The name is only a pointer,
    // which works because the callers below pass string literals.
    return [name, resource](Engine::Widget& parent) -> UI_Button& {
      const Engine::Color color = HomeLook::ResourceColor(resource);
      auto& button = parent.Add<UI_Button>(name, color, "+");
      button.height = 0.045f;
      button.aspect = 1.0f;
      if (Engine::Button* b = button.button.get()) {
        // A corner radius far larger than the button rounds the square into a full circle.
        b->SetSprite(Engine::MakeBox(color, 1000.0f));
        b->SetColor(HomeLook::kWhite);
        if (Engine::Text* label = b->label()) label->SetColor(HomeLook::kWhite);
      }
      return button;
    };
  };
  buttonCollectGold = collect("CollectGold", HomeLook::Resource::gold);
  buttonCollectElixir = collect("CollectElixir", HomeLook::Resource::elixir);
  buttonCollectDarkElixir = collect("CollectDark", HomeLook::Resource::dark);
  // Like the collect makers, this returns a reference to a widget that its parent owns; DataSynced
  // calls it once per building.
  barBuild = [](Engine::Widget& parent) -> UI_Bar& {
    auto& bar = parent.Add<UI_Bar>("BuildBar", Engine::Color{90, 200, 90, 255});
    bar.height = 0.024f;
    bar.aspect = 4.5f;
    return bar;
  };
}

// Unregister does nothing if OnDestroy has already run, because the flag is cleared by then.
UI_Main::~UI_Main() {
  Unregister();
  Shell::scene().screens.Remove<UI_Main>(*this);
}

void UI_Main::Awake() {
  Shell::scene().screens.Put<UI_Main>(*this);
  Build(canvas_);
  if (_elements) _elements->Show();
  // Blank texts and empty bars stand until Player delivers real values, so no made-up numbers are
  // seen before the first answer.
  for (auto* text : {&_goldText, &_elixirText, &_darkText, &_gemsText, &_usernameText, &_xpText, &_trophiesText,
                     &_levelText, &_buildersText, &_shieldText})
    if (Engine::Text* t = text->get()) t->SetText("");
  for (auto* bar : {&_goldBar, &_elixirBar, &_darkBar, &_gemsBar, &_xpBar})
    if (Engine::Image* b = bar->get()) b->SetFillAmount(0.0f);
}

void UI_Main::Start() {
  // If no grid is found here either, the functions that need one return early or give empty
  // results.
  if (!_grid) _grid = Shell::scene().screens.Get<BuildGrid>();
  Register();
  // Every one of these buttons opens a window over the base: the selected
  // building's options bar would stay on top of it, dead.
  auto wire = [this](Engine::Handle<Engine::Button>& button, void (UI_Main::*handler)()) {
    // The listener stores the handler as a member pointer, so one lambda serves all these buttons
    // and the deselection cannot be forgotten for one of them.
    if (Engine::Button* b = button.get())
      b->AddListener([this, handler] {
        DeselectBuilding();
        (this->*handler)();
      });
  };
  wire(_shopButton, &UI_Main::ShopButtonClicked);
  wire(_battleButton, &UI_Main::BattleButtonClicked);
  wire(_chatButton, &UI_Main::ChatButtonClicked);
  wire(_settingsButton, &UI_Main::SettingsButtonClicked);
  wire(_rankingButton, &UI_Main::RankingButtonClicked);
  wire(_battleReportsButton, &UI_Main::BattleReportsButtonClicked);
  wire(_addGemsButton, &UI_Main::AddGems);
  wire(_adButton, &UI_Main::AddGems);
  wire(_addShieldButton, &UI_Main::AddShield);
  wire(_buyResourceButton, &UI_Main::BuyResource);
  if (SoundManager* sound = SoundManager::instanse()) sound->PlayMusic(sound->mainMusic);
  // The clouds stay closed until Player releases them after the first SYNC answer.
  if (cloudAni* clouds = cloudAni::instanse()) clouds->SetSpeed(0.0f);
}

// The shield is the one value here that changes by itself between answers, so it is refreshed each
// frame, but only while the HUD is active.
void UI_Main::Update() {
  if (_active) UpdateShield();
}

void UI_Main::OnDestroy() {
  Unregister();
  // Build hangs two separate roots under the canvas, and destroying one does not take the other
  // along.
  if (_elements) _elements->Destroy();
  if (buttonsParent) buttonsParent->Destroy();
  Shell::scene().screens.Remove<UI_Main>(*this);
}

// The flag makes a second call harmless. The same object is entered under three interfaces, each
// meant for a different group of users.
void UI_Main::Register() {
  if (registered_) return;
  registered_ = true;
  Shell::scene().screens.Put<Seams::MainScreen>(*this);
  Shell::scene().screens.Put<Seams::HudView>(*this);
  Shell::scene().screens.Put<Seams::Home>(*this);
}

// Must mirror Register: an interface added there has to be removed here, or the scene would keep a
// pointer to a destroyed HUD.
void UI_Main::Unregister() {
  if (!registered_) return;
  registered_ = false;
  Shell::scene().screens.Remove<Seams::MainScreen>(*this);
  Shell::scene().screens.Remove<Seams::HudView>(*this);
  Shell::scene().screens.Remove<Seams::Home>(*this);
}

void UI_Main::ClickSound() const { SoundManager::Click(); }

// ---------------------------------------------------------------------------
// Shown and hidden

void UI_Main::SetStatus(bool status) {
  if (status) {
    // The track is started only if another one is playing, so coming back from a window does not
    // restart it from the beginning.
    if (SoundManager* sound = SoundManager::instanse())
      if (app().music().clip() != sound->mainMusic.get()) sound->PlayMusic(sound->mainMusic);
    // DataSynced ignores answers while the HUD is inactive, so the base may be out of date on
    // return; this asks for a new answer early.
    if (Player* player = Player::instanse()) player->RushSyncRequest();
  } else {
    // The selection and the placement are cleaned up before the HUD is marked inactive and hidden.
    OnLeave();
  }
  _active = status;
  // Only the HUD's own root is switched. The floating bars and collect buttons under buttonsParent
  // are not touched here.
  if (_elements) _elements->SetActive(status);
}

void UI_Main::DeselectBuilding() {
  if (Building* selected = Building::selectedInstanse()) selected->Deselected();
}

// Leaves nothing half done on the grid: first the selected building, then a placement preview. The
// bar's Cancel is called whether or not something is being placed.
void UI_Main::OnLeave() {
  DeselectBuilding();
  if (Seams::BuildPanel* bar = Shell::scene().screens.Peek<Seams::BuildPanel>()) {
    bar->Cancel();
  } else if (Building* preview = Building::buildInstanse()) {
    // No placement bar: drop the preview as its cancel would.
    if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(false);
    // The camera has left its placing mode by this point, so it no longer treats drags as moving a
    // preview that is gone.
    preview->RemovedFromGrid();
  }
}

void UI_Main::ChangeUnreadBattleReports(int count) {
  if (_battleReportsNew) _battleReportsNew->SetActive(count > 0);
}

void UI_Main::UpdateShield() {
  Engine::Text* text = _shieldText.get();
  Player* player = Player::instanse();
  // Without the label or the player the old text stays.
  if (!text || !player) return;
  // Both times come from the player's data, not the device clock. With 90.9 seconds left the label
  // shows 90 seconds, and once the end is reached it switches to the text for none.
  if (player->data.shield > player->data.nowTime)
    text->SetText(Tools::SecondsToTimeFormat(WholeSeconds(player->data.shield, player->data.nowTime)));
  else text->SetText("无");
}

// ---------------------------------------------------------------------------
// Buttons

void UI_Main::ShopButtonClicked() {
  ClickSound();
  if (auto* shop = Shell::scene().screens.Get<Seams::ShopOpener>()) shop->SetStatus(true);
  Seams::FirstRunGuide* guide = Shell::scene().screens.Get<Seams::FirstRunGuide>();
  // A preference that was never stored reads as 0, so the step runs for a first-time player, and
  // only if the guide has actually started.
  if (app().preferences().GetInt("tutorial", 0) == 0 && guide && guide->started()) guide->ExcuteStep(1);
  // The shop takes over the screen, so the HUD goes inactive, unlike with the chat, settings,
  // ranking and report windows, which open over a HUD that keeps running.
  SetStatus(false);
}

void UI_Main::BattleButtonClicked() {
  ClickSound();
  if (auto* search = Shell::scene().screens.Get<Seams::SearchOpener>()) search->SetStatus(true);
  // This stops the shield countdown and the handling of synced buildings. The Show that follows
  // restores only the visibility; _active stays false.
  SetStatus(false);
  // The HUD stays in sight behind the search window, though inactive.
  if (_elements) _elements->Show();
}

void UI_Main::ChatButtonClicked() {
  ClickSound();
  // The HUD is not switched off, so buildings go on following the server behind the chat.
  if (auto* chat = Shell::scene().screens.Get<Seams::ChatOpener>()) chat->Open();
}

void UI_Main::SettingsButtonClicked() {
  ClickSound();
  if (auto* settings = Shell::scene().screens.Get<Seams::SettingsOpener>()) settings->Open();
}

void UI_Main::RankingButtonClicked() {
  ClickSound();
  if (auto* ranking = Shell::scene().screens.Get<Seams::RankingOpener>()) ranking->Open();
}

void UI_Main::BattleReportsButtonClicked() {
  ClickSound();
  if (auto* reports = Shell::scene().screens.Get<Seams::BattleReportsOpener>()) reports->Open();
}

namespace {
// The page selects what the store opens on: the callers below use 1 for gems, 2 for shields and 3
// for resources.
void OpenStore(int page) {
  if (auto* store = Shell::scene().screens.Get<Seams::StoreOpener>()) store->Open(page);
}
}  // namespace

// Serves two buttons, the plus beside the gems and the free gems button.
void UI_Main::AddGems() {
  ClickSound();
  OpenStore(1);
}

void UI_Main::AddShield() {
  ClickSound();
  OpenStore(2);
}

void UI_Main::BuyResource() {
  ClickSound();
  OpenStore(3);
}

// ---------------------------------------------------------------------------
// Templates and the synced base

void UI_Main::ShowElements(bool shown) {
  // Changes visibility alone. Because _active is left as it was, DataSynced keeps working while
  // the elements are hidden this way.
  if (_elements) _elements->SetActive(shown);
}

// Joins the local template of a kind with the server's definition of its first level. Both are set
// or neither is, so a caller can treat a half-known kind as unknown.
Seams::Home::Template UI_Main::GetBuildingTemplate(Data::BuildingID id) const {
  Template result;
  Player* player = Player::instanse();
  if (!player) return result;
  std::optional<Data::ServerBuilding> definition = player->GetServerBuilding(id, 1);
  if (!definition) return result;
  for (const BuildingTemplate& t : _buildingTemplates) {
    if (t.id == id) {
      // Points into _buildingTemplates, so the result is valid only as long as that list is not
      // changed.
      result.building = &t;
      result.definition = std::move(definition);
      return result;
    }
  }
  return result;
}

// Runs through all records of the latest answer: finds or makes the object for each, copies the
// data in, and afterwards removes objects without a record. The builder counts are rebuilt from
// zero each time, so they cannot drift.
void UI_Main::DataSynced() {
  Player* player = Player::instanse();
  BuildGrid* grid = _grid.get();
  // Only the shown HUD owns the grid's objects; other screens fill it meanwhile.
  if (!player || !grid || !_active) return;
  const std::vector<Data::Building>& records = player->data.buildings;
  int huts = 0, busy = 0;

  // With an empty list only this part is skipped. The removal below still runs and clears the
  // bound objects, and the label becomes 0/0.
  if (!records.empty()) {
    for (const Data::Building& r : records) {
      // Counted before the object is looked up, so a kind without a template still occupies its
      // builder. Work with a build time of zero occupies none.
      if (r.isConstructing && r.buildTime > 0) ++busy;

      bool created = false;
      Building* building = ObjectFor(r, *player, *grid, created);
      if (!building) continue;

      // The bar is made once and then kept with the building, so repeated answers do not pile up
      // bars. It starts hidden.
      if (!building->buildBar && buttonsParent && barBuild) {
        UI_Bar& bar = barBuild(*buttonsParent);
        bar.Hide();
        building->buildBar = &bar;
      }

      building->setData(r);
      // Set again after setData, so that a new object begins with a local change time one second
      // before the last request, and the following answers count as newer.
      if (created) building->lastChange = player->lastUpdateSent.AddSeconds(-1);

      switch (r.id) {
        case Data::BuildingID::goldmine:
        case Data::BuildingID::elixirmine:
        case Data::BuildingID::darkelixirmine: AddCollectButton(*building, r.id); break;
        case Data::BuildingID::buildershut: ++huts; break;
        default: break;
      }
    }
    // Done once after every record is applied rather than per building, since neighbours may also
    // have changed.
    grid->RefreshBuildings();
  }

  // Has to come after the loop: by then a confirmed placement carries its database id and is
  // recognised as having a record. Placements still waiting for an id are in another list and are
  // not touched.
  RemoveGoneBuildings(records, *grid);

  workers = huts;
  busyWorkers = busy;
  // Shows free builders out of all: with 5 huts and 2 busy the label reads 3/5.
  if (_buildersText) _buildersText->SetText(std::to_string(workers - busyWorkers) + "/" + std::to_string(workers));
}

// The grid's object of a record: the bound one, the placement that waited for its id, or a new one;
// null for a kind without a template.
Building* UI_Main::ObjectFor(const Data::Building& r, const Player& player, BuildGrid& grid, bool& created) {
  // The database id is the reliable match, so it is tried first. Kind and position are used only
  // when no object has that id yet.
  Building* building = grid.GetBuilding(r.databaseID);
  if (!building) {
    if (Building* pending = grid.GetBuilding(r.id, r.x, r.y)) {
      // Taken out of the waiting list before it joins the bound one, so the building is never in
      // both and its cost is not reported as unconfirmed any more.
      grid.RemoveUnidentifiedBuilding(*pending);
      pending->setDatabaseID(r.databaseID);
      // The preview guessed level 1; the server's first record of a new
      // building says 0 while it is first built. Refusing it as a lower
      // level would leave the object unbound, and the removal below would
      // destroy it until a later answer made it again.
      if (r.level < pending->level()) pending->setLevel(r.level);
      // Its first record comes from a SYNC sent after the BUILD was
      // answered; with a server close by, the answer and that SYNC can
      // come in the very frame of the placement, in the same millisecond,
      // which would read as a local change newer than the answer, leave
      // the object unbound and have it removed below.
      pending->lastChange = player.lastUpdateSent.AddSeconds(-1);
      grid.buildings.emplace_back(pending);
      building = pending;
    }
  }
  if (!building) {
    const Template t = GetBuildingTemplate(r.id);
    if (!t.building || !t.definition) {
      // Returning null makes DataSynced skip this record and carry on with the others.
      Engine::Log::Warn("Building {} has no template and gets no object", MemberName(r.id));
      return nullptr;
    }
    Building& made = app().Create<Building>(MemberName(r.id), *t.building);
    // The size has to be known before PlacedOnGrid, which puts a building of that many rows and
    // columns at the record's position.
    made.setRows(t.definition->rows);
    made.setColumns(t.definition->columns);
    made.setDatabaseID(r.databaseID);
    made.lastChange = player.lastUpdateSent.AddSeconds(-1);
    made.PlacedOnGrid(r.x, r.y, false, false);
    if (made._baseArea) made._baseArea->SetActive(false);
    // The list holds handles, so an object destroyed elsewhere shows up as null instead of leaving
    // a dangling pointer.
    grid.buildings.emplace_back(&made);
    building = &made;
    // Stays false for an adopted placement, whose change time was already set back above.
    created = true;
  }
  return building;
}

// A mine gets its floating collect button once.
void UI_Main::AddCollectButton(Building& building, Data::BuildingID id) {
  // DataSynced calls this for every mine at every answer; the early return keeps a second button
  // from being stacked on the first.
  if (building.collectButton || !buttonsParent) return;
  // Any kind other than the first two gets the dark elixir button, so callers must pass only the
  // three mine kinds.
  const auto& maker = id == Data::BuildingID::goldmine     ? buttonCollectGold
                      : id == Data::BuildingID::elixirmine ? buttonCollectElixir
                                                           : buttonCollectDarkElixir;
  if (!maker) return;
  UI_Button& button = maker(*buttonsParent);
  if (Engine::Button* b = button.button.get()) {
    // The listener holds a handle rather than a pointer, because the button can outlive its mine.
    // A tap after the mine has gone then does nothing.
    Engine::Handle<Building> target(&building);
    b->AddListener([target] {
      if (Building* mine = target.get()) mine->Collect();
    });
  }
  // Created hidden; it appears only when something shows it.
  button.Hide();
  building.collectButton = &button;
}

// Objects whose record has gone (the list is walked from its end).
void UI_Main::RemoveGoneBuildings(const std::vector<Data::Building>& records, BuildGrid& grid) {
  // Walking backwards keeps the indices valid while erasing. With 3 entries the order is 2, 1, 0,
  // and erasing entry 1 shifts only the one already checked.
  for (std::size_t i = grid.buildings.size(); i-- > 0;) {
    Building* building = grid.buildings[i].get();
    bool keep = false;
    // A handle whose object is already gone leaves keep false, so its entry is simply dropped.
    if (building) {
      const std::int64_t id = building->data().databaseID;
      keep = std::any_of(records.begin(), records.end(), [id](const Data::Building& r) { return r.databaseID == id; });
    }
    if (keep) continue;
    if (building) {
      // A selected building that goes takes its options bar and label with it.
      if (Building::selectedInstanse() == building) {
        // The selection is cleared before the object is destroyed, so the options bar and the
        // label are not left referring to a building that no longer exists.
        Building::setSelectedInstanse(nullptr);
        if (auto* screen = Shell::scene().screens.Get<Seams::BuildingOptions>()) screen->SetStatus(false);
        if (auto* screen = Shell::scene().screens.Get<Seams::SelectedBuildingLabel>()) screen->Hide();
        // The building may have been in the middle of being moved; the camera must leave that
        // mode, as there is nothing left to move.
        if (CameraController* camera = CameraController::instanse()) camera->setIsReplacingBuilding(false);
      }
      building->Destroy();
    }
    grid.buildings.erase(grid.buildings.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Reports the cost of each placement that has no database id yet. Once ObjectFor adopts one, it
// drops out of this list.
std::vector<Seams::UnconfirmedPlacement> UI_Main::UnidentifiedBuildings() const {
  std::vector<Seams::UnconfirmedPlacement> out;
  if (const BuildGrid* grid = _grid.get()) {
    for (const auto& h : grid->unidentifiedBuildings) {
      const Building* b = h.get();
      // Placements destroyed in the meantime are skipped.
      if (!b) continue;
      out.push_back({b->placeGoldCost, b->placeElixirCost, b->placeDarkElixirCost, b->placeGemCost});
    }
  }
  return out;
}

// Searches the bound buildings only, so a placement still waiting for its id is not found. The
// result belongs to the grid and may be destroyed at a later answer.
Seams::PlacedBuilding* UI_Main::FindPlacedBuilding(std::int64_t databaseID) {
  if (BuildGrid* grid = _grid.get())
    for (const auto& h : grid->buildings)
      if (Building* b = h.get(); b && b->data().databaseID == databaseID) return b;
  return nullptr;
}

// ---------------------------------------------------------------------------
// What Player writes

void UI_Main::ShowResources(const Seams::HudResources& values) {
  // The values arrive as finished texts and fill amounts; nothing is calculated here. Each widget
  // is checked separately, so one that is gone does not hold up the rest.
  if (_goldText) _goldText->SetText(values.gold);
  if (_elixirText) _elixirText->SetText(values.elixir);
  if (_darkText) _darkText->SetText(values.darkElixir);
  if (_gemsText) _gemsText->SetText(values.gems);
  if (_goldBar) _goldBar->SetFillAmount(values.goldFill);
  if (_elixirBar) _elixirBar->SetFillAmount(values.elixirFill);
  if (_darkBar) _darkBar->SetFillAmount(values.darkElixirFill);
}

void UI_Main::ShowProfile(const Seams::HudProfile& values) {
  if (_usernameText) {
    _usernameText->SetText(values.name);
    // The name is chosen by a player and can be in any script, so its direction is set anew with
    // each text; the other values do not need this.
    HomeLook::Direction(*_usernameText);
  }
  if (_trophiesText) _trophiesText->SetText(values.trophies);
  if (_levelText) _levelText->SetText(values.level);
  if (_xpText) _xpText->SetText(values.xp);
  if (_xpBar) _xpBar->SetFillAmount(values.xpFill);
}

// ---------------------------------------------------------------------------
// The widgets

void UI_Main::Build(Engine::Widget& canvas) {
  const float s = HomeLook::Scale(canvas);

  // Floating bars and buttons lie under the HUD's panels.
  auto& floating = canvas.Add<Engine::Widget>("HudFloating");
  floating.Stretch();
  // They follow the world: those of buildings off the screen are cut there.
  floating.SetClipChildren(true);
  buttonsParent = &floating;

  auto& root = canvas.Add<Engine::Widget>("Hud");
  root.Stretch();
  // This root is what SetStatus and ShowElements switch, so a widget meant to disappear with the
  // HUD has to be added under it.
  _elements = &root;
  BuildProfile(root, s);
  BuildBuildersAndShield(root, s);
  BuildResources(root, s);
  BuildBattleButtons(root, s);
  BuildShopButtons(root, s);
}

// Profile, trophies and ranking, top left.
void UI_Main::BuildProfile(Engine::Widget& root, float s) {
  const Engine::Color white = HomeLook::kWhite;
  auto& profile = Plate(root, "Profile", {360.0f * s, 92.0f * s}, 14.0f * s);
  profile.Place({0.0f, 0.0f}, {12.0f * s, 12.0f * s}, {360.0f * s, 92.0f * s});
  auto& badge = profile.Add<Engine::Image>("LevelBadge");
  badge.Place({0.0f, 0.5f}, {8.0f * s, 0.0f}, {76.0f * s, 76.0f * s});
  // The radius of 38 is half the 76 unit side, which makes the badge a circle.
  badge.SetSprite(Engine::MakeBox(PanelStyle::kXp, 38.0f * s));
  badge.SetRaycastTarget(false);
  auto& level = HomeLook::Label(badge, "Level", "", 34.0f * s, white);
  level.Stretch();
  _levelText = &level;
  auto& name = HomeLook::Label(profile, "Name", "", 26.0f * s, white, Engine::HAlign::Left);
  // The name has 250 units of room; a longer one is cut with an ellipsis instead of running past
  // the plate.
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.Place({0.0f, 0.0f}, {96.0f * s, 8.0f * s}, {250.0f * s, 34.0f * s});
  _usernameText = &name;
  Engine::Image& xpFill = Fill(profile, "Xp", PanelStyle::kXp, {250.0f * s, 30.0f * s}, s);
  xpFill.parent()->Place({0.0f, 0.0f}, {96.0f * s, 48.0f * s}, {250.0f * s, 30.0f * s});
  _xpBar = &xpFill;
  // The label is a child of the track, not of the fill, so it spans the whole bar however little
  // is filled. Being added after the fill, it is drawn over it.
  auto& xp = HomeLook::Label(*xpFill.parent(), "Xp", "", 20.0f * s, white);
  xp.Stretch();
  _xpText = &xp;

  auto& trophies = Plate(root, "Trophies", {170.0f * s, 48.0f * s}, 12.0f * s);
  // The left column is stacked by hand: the profile ends at 12 + 92 = 104, the trophies run from
  // 112 to 160, and the ranking button starts at 168, with 8 units between them. Changing one
  // height means moving those below.
  trophies.Place({0.0f, 0.0f}, {12.0f * s, 112.0f * s}, {170.0f * s, 48.0f * s});
  auto& cup = trophies.Add<Engine::Image>("Icon");
  cup.Place({0.0f, 0.5f}, {6.0f * s, 0.0f}, {38.0f * s, 38.0f * s});
  cup.SetSprite(Engine::MakeLetterTile({214, 160, 40, 255}, "T"));
  cup.SetRaycastTarget(false);
  auto& trophyText = HomeLook::Label(trophies, "Value", "", 26.0f * s, white, Engine::HAlign::Left);
  trophyText.Place({0.0f, 0.5f}, {52.0f * s, 0.0f}, {110.0f * s, 40.0f * s});
  _trophiesText = &trophyText;

  auto& ranking = HomeLook::Button(root, "Ranking", {70, 110, 170, 255}, {170.0f * s, 48.0f * s},
                                   Language::Pick("Ranking", "رتبه‌بندی", "排行榜"), 22.0f * s);
  ranking.Place({0.0f, 0.0f}, {12.0f * s, 168.0f * s}, {170.0f * s, 48.0f * s});
  _rankingButton = &ranking;
}

// Builders and shield, top middle.
void UI_Main::BuildBuildersAndShield(Engine::Widget& root, float s) {
  const Engine::Color white = HomeLook::kWhite;
  auto& builders = Plate(root, "Builders", {210.0f * s, 64.0f * s}, 12.0f * s);
  // Offsets are measured from the middle of the screen. This plate spans -225 to -15 and the
  // shield 5 to 235, which leaves 20 units between them.
  builders.Place({0.5f, 0.0f}, {-120.0f * s, 12.0f * s}, {210.0f * s, 64.0f * s});
  auto& buildersCaption = HomeLook::Label(builders, "Caption", Language::Pick("Builders", "کارگران", "工人"), 18.0f * s,
                                          PanelStyle::kMuted);
  buildersCaption.Place({0.5f, 0.0f}, {0.0f, 4.0f * s}, {200.0f * s, 22.0f * s});
  auto& buildersText = HomeLook::Label(builders, "Value", "", 28.0f * s, white);
  buildersText.Place({0.5f, 1.0f}, {0.0f, -4.0f * s}, {200.0f * s, 34.0f * s});
  _buildersText = &buildersText;

  auto& shield = Plate(root, "Shield", {230.0f * s, 64.0f * s}, 12.0f * s);
  shield.Place({0.5f, 0.0f}, {120.0f * s, 12.0f * s}, {230.0f * s, 64.0f * s});
  auto& shieldCaption =
      HomeLook::Label(shield, "Caption", Language::Pick("Shield", "سپر", "护盾"), 18.0f * s, PanelStyle::kMuted);
  shieldCaption.Place({0.0f, 0.0f}, {8.0f * s, 4.0f * s}, {170.0f * s, 22.0f * s});
  auto& shieldText = HomeLook::Label(shield, "Value", "", 26.0f * s, white);
  shieldText.Place({0.0f, 1.0f}, {8.0f * s, -4.0f * s}, {170.0f * s, 34.0f * s});
  _shieldText = &shieldText;
  auto& addShield = HomeLook::PlusButton(shield, "AddShield", 44.0f * s);
  addShield.Place({1.0f, 0.5f}, {-10.0f * s, 0.0f}, {44.0f * s, 44.0f * s});
  _addShieldButton = &addShield;
}

// Resources, top right.
void UI_Main::BuildResources(Engine::Widget& root, float s) {
  const Engine::Color white = HomeLook::kWhite;
  // The row stores pointers to the member handles, so the loop below can fill in the right members
  // while all four rows share one layout.
  struct Row {
    const char* name;
    HomeLook::Resource resource;
    Engine::Handle<Engine::Text>* text;
    Engine::Handle<Engine::Image>* bar;
  };
  const Row rows[] = {{"Gold", HomeLook::Resource::gold, &_goldText, &_goldBar},
                      {"Elixir", HomeLook::Resource::elixir, &_elixirText, &_elixirBar},
                      {"Dark", HomeLook::Resource::dark, &_darkText, &_darkBar},
                      {"Gems", HomeLook::Resource::gems, &_gemsText, &_gemsBar}};
  const float rowH = 46.0f * s, barW = 270.0f * s, iconW = 56.0f * s;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // The order of the table matters: index 3 must remain the gems, for both the extra gap and the
    // position of the gems' plus button.
    const Row& row = rows[i];
    // A gap above the gems, which are no storage.
    const float y = 12.0f * s + static_cast<float>(i) * (rowH + 10.0f * s) + (i == 3 ? 14.0f * s : 0.0f);
    auto& holder = root.Add<Engine::Widget>(row.name);
    holder.Place({1.0f, 0.0f}, {-12.0f * s, y}, {barW + iconW, rowH});
    Engine::Image& fill = Fill(holder, "Bar", HomeLook::ResourceColor(row.resource), {barW, rowH}, s);
    // The bar takes the left 270 units of the holder and the icon the remaining 56.
    fill.parent()->Place({0.0f, 0.5f}, {0.0f, 0.0f}, {barW, rowH});
    *row.bar = &fill;
    auto& value = HomeLook::Label(*fill.parent(), "Value", "", 26.0f * s, white, Engine::HAlign::Right);
    value.Stretch(10.0f * s, 0.0f, 22.0f * s, 0.0f);
    *row.text = &value;
    auto& icon = holder.Add<Engine::Image>("Icon");
    icon.Place({1.0f, 0.5f}, {0.0f, 0.0f}, {iconW, iconW});
    icon.SetSprite(HomeLook::ResourceIcon(row.resource));
    icon.SetRaycastTarget(false);
  }
  auto& buyResource = HomeLook::PlusButton(root, "BuyResource", 44.0f * s);
  // The plus button sits 10 units left of the gold row, as 12 + 326 = 338 and the button starts at
  // 348. Half the row height minus half the button, 23 - 22, centres it vertically.
  buyResource.Place({1.0f, 0.0f}, {-(barW + iconW + 22.0f * s), 12.0f * s + rowH * 0.5f - 22.0f * s},
                    {44.0f * s, 44.0f * s});
  _buyResourceButton = &buyResource;
  auto& addGems = HomeLook::PlusButton(root, "AddGems", 44.0f * s);
  // Repeats the loop's formula for row 3: 12 + 3 * 56 + 14 = 194 is the top of the gems row, and
  // the button starts one unit lower to be centred. A change of the row spacing has to be made in
  // both places.
  addGems.Place(
      {1.0f, 0.0f},
      {-(barW + iconW + 22.0f * s), 12.0f * s + 3.0f * (rowH + 10.0f * s) + 14.0f * s + rowH * 0.5f - 22.0f * s},
      {44.0f * s, 44.0f * s});
  _addGemsButton = &addGems;
}

// Attack, reports and chat, bottom left.
void UI_Main::BuildBattleButtons(Engine::Widget& root, float s) {
  const Engine::Color white = HomeLook::kWhite;
  auto& battle = HomeLook::Button(root, "Battle", {214, 92, 44, 255}, {190.0f * s, 150.0f * s},
                                  Language::Pick("Attack!", "حمله!", "进攻!"), 40.0f * s);
  battle.Place({0.0f, 1.0f}, {14.0f * s, -14.0f * s}, {190.0f * s, 150.0f * s});
  _battleButton = &battle;

  auto& reports = HomeLook::Button(root, "BattleReports", {96, 104, 140, 255}, {150.0f * s, 64.0f * s},
                                   Language::Pick("Reports", "گزارش‌ها", "战报"), 24.0f * s);
  // The attack button ends at 14 + 190 = 204, so this leaves a 14 unit gap, equal to the screen
  // margin.
  reports.Place({0.0f, 1.0f}, {218.0f * s, -14.0f * s}, {150.0f * s, 64.0f * s});
  _battleReportsButton = &reports;
  auto& badgeNew = reports.Add<Engine::Image>("New");
  // Pushed 10 units out over the button's top right corner. It ignores taps, so the corner it
  // covers still opens the reports.
  badgeNew.Place({1.0f, 0.0f}, {10.0f * s, -10.0f * s}, {32.0f * s, 32.0f * s});
  badgeNew.SetSprite(Engine::MakeBox({220, 40, 40, 255}, 16.0f * s));
  badgeNew.SetRaycastTarget(false);
  auto& bang = HomeLook::Label(badgeNew, "Label", "!", 24.0f * s, white);
  bang.Stretch();
  // Hidden until ChangeUnreadBattleReports is called with a count above zero.
  badgeNew.Hide();
  _battleReportsNew = &badgeNew;

  auto& chat = HomeLook::Button(root, "Chat", {60, 140, 110, 255}, {64.0f * s, 130.0f * s},
                                Language::Pick("Chat", "گفتگو", "聊天"), 22.0f * s);
  chat.Place({0.0f, 0.5f}, {0.0f, 0.0f}, {64.0f * s, 130.0f * s});
  _chatButton = &chat;
}

// Shop, settings and free gems, bottom right.
void UI_Main::BuildShopButtons(Engine::Widget& root, float s) {
  auto& shop = HomeLook::Button(root, "Shop", {60, 150, 70, 255}, {160.0f * s, 150.0f * s},
                                Language::Pick("Shop", "فروشگاه", "商店"), 38.0f * s);
  shop.Place({1.0f, 1.0f}, {-14.0f * s, -14.0f * s}, {160.0f * s, 150.0f * s});
  _shopButton = &shop;

  auto& settings = HomeLook::Button(root, "Settings", {100, 104, 118, 255}, {160.0f * s, 56.0f * s},
                                    Language::Pick("Settings", "تنظیمات", "设置"), 22.0f * s);
  // Sits above the shop button, whose top is at 14 + 150 = 164 from the bottom; 176 leaves a 12
  // unit gap.
  settings.Place({1.0f, 1.0f}, {-14.0f * s, -176.0f * s}, {160.0f * s, 56.0f * s});
  _settingsButton = &settings;

  auto& ad = HomeLook::Button(root, "FreeGems", {40, 150, 160, 255}, {150.0f * s, 64.0f * s},
                              Language::Pick("Free gems", "الماس رایگان", "免费宝石"), 22.0f * s);
  // Placed left of the shop, which reaches 14 + 160 = 174 units in from the right edge, so 188
  // leaves 14 between the two.
  ad.Place({1.0f, 1.0f}, {-188.0f * s, -14.0f * s}, {150.0f * s, 64.0f * s});
  _adButton = &ad;
}
