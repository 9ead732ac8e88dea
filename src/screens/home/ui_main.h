#pragma once
// Start here for the home HUD and its panels:
//   ui_main.h               UI_Main: the HUD, owner of the home grid and the
//                           building templates; turns each SYNC answer into
//                           building objects (DataSynced)
//   ui_selected_building.h  UI_SelectedBuilding, UI_RectResizer
//   ui_building_options.h   UI_BuildingOptions: the panels over a selection
//   ui_building_upgrade.h   UI_BuildingUpgrade: price, reasons, UPGRADE
//   ui_info.h               UI_Info: name, icon and description of a kind
//   home_install.h          HomeScreens::Install: the whole home layer
//
// UI_Main is the screen the player sees on the own base between all other
// screens. Player writes its labels and bars on every SYNC answer (HudView)
// and, while it is shown, calls DataSynced, which adopts confirmed
// placements, creates objects for new records and destroys those whose
// record has gone. SetStatus(true) is the common return to the base (it
// asks for an immediate SYNC); SetStatus(false) hides it and cancels a
// placement.
//
// Lifetime: one per game scene, made after the Player, the BuildGrid and
// the CameraController with app.Create<UI_Main>("UI_Main", canvas, grid).
// It builds its widgets under `canvas` (one unit per screen pixel) and its
// floating bars and buttons under a layer of its own below them. It fills
// its roles in the scene's registry (Seams::MainScreen and HudView for
// Player, Seams::Home for the world and every other screen) in Start, and
// leaves them when it goes. The building objects it makes belong to the
// App; the grid's lists hold them.
//
// Errors: a record whose kind has no template or no level-1 definition is
// logged and gets no object. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/building.h"
#include "world/world_seams.h"

class BuildGrid;
class Player;
class UI_Bar;
class UI_Button;

class UI_Main : public Engine::Object, public Seams::MainScreen, public Seams::HudView, public Seams::Home {
 public:
  // `grid` is the home grid (null: the world's grid slot at Start).
  // `templates`: one per kind; empty takes BuildingTemplates::All().
  UI_Main(Engine::Widget& canvas, BuildGrid* grid = nullptr, std::vector<BuildingTemplate> templates = {});
  ~UI_Main() override;
  UI_Main(const UI_Main&) = delete;
  UI_Main& operator=(const UI_Main&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Main* instanse();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Text> _goldText, _elixirText, _darkText, _gemsText;
  Engine::Handle<Engine::Text> _usernameText;
  Engine::Handle<Engine::Text> _xpText, _trophiesText, _levelText;
  Engine::Handle<Engine::Image> _goldBar, _elixirBar, _darkBar, _gemsBar, _xpBar;
  Engine::Handle<Engine::Button> _shopButton, _battleButton, _chatButton, _settingsButton, _rankingButton;
  Engine::Handle<Engine::Text> _buildersText;
  Engine::Handle<Engine::Text> _shieldText;
  Engine::Handle<Engine::Button> _addGemsButton, _addShieldButton, _buyResourceButton, _adButton, _battleReportsButton;
  Engine::Handle<Engine::Widget> _battleReportsNew;
  Engine::Handle<BuildGrid> _grid;
  std::vector<BuildingTemplate> _buildingTemplates;
  // Parent of the floating bars and buttons (spans the screen).
  Engine::Handle<Engine::Widget> buttonsParent;
  // Makers of the three collect buttons and the construction bar.
  std::function<UI_Button&(Engine::Widget&parent)> buttonCollectGold, buttonCollectElixir, buttonCollectDarkElixir;
  std::function<UI_Bar&(Engine::Widget& parent)> barBuild;
  bool _active = true;
  int workers = 0;
  int busyWorkers = 0;

  // ---- properties
  bool isActive() const override { return _active; }
  bool haveAvalibaleBuilder() const { return busyWorkers < workers; }
  BuildGrid* grid() const { return _grid.get(); }

  // ---- operations
  void SetStatus(bool status) override;
  void DataSynced() override;
  // The kind's template and its level-1 definition; both empty when either is missing.
  Template GetBuildingTemplate(Data::BuildingID id) const override;
  void ChangeUnreadBattleReports(int count) override;
  void OnLeave();
  void DeselectBuilding();

  // Button handlers.
  void ShopButtonClicked();
  void BattleButtonClicked();
  void ChatButtonClicked();
  void SettingsButtonClicked();
  void RankingButtonClicked();
  void BattleReportsButtonClicked();
  void AddGems();
  void AddShield();
  void BuyResource();

  // ---- Seams::MainScreen, Seams::Home
  void ShowElements(bool shown) override;
  BuildGrid* Grid() override { return grid(); }
  std::vector<Seams::UnconfirmedPlacement> UnidentifiedBuildings() const override;
  Seams::PlacedBuilding* FindPlacedBuilding(std::int64_t databaseID) override;
  // ---- Seams::HudView
  void ShowResources(const Seams::HudResources& values) override;
  void ShowProfile(const Seams::HudProfile& values) override;

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Engine::Widget* root() const { return _elements.get(); }

 private:
  void Build(Engine::Widget& canvas);
  void BuildProfile(Engine::Widget& root, float s);
  void BuildBuildersAndShield(Engine::Widget& root, float s);
  void BuildResources(Engine::Widget& root, float s);
  void BuildBattleButtons(Engine::Widget& root, float s);
  void BuildShopButtons(Engine::Widget& root, float s);
  // The steps of DataSynced.
  Building* ObjectFor(const Data::Building& r, const Player& player, BuildGrid& grid, bool& created);
  void AddCollectButton(Building& building, Data::BuildingID id);
  void RemoveGoneBuildings(const std::vector<Data::Building>& records, BuildGrid& grid);
  void Register();
  void Unregister();
  void ClickSound() const;
  void UpdateShield();

  Engine::Widget& canvas_;
  bool registered_ = false;
};
