#pragma once
// UI_WarLayout: the war-layout editor. Each base has a second arrangement of
// its buildings, the war layout, which enemy clans attack in a clan war; a
// building's war cells (warX, warY) are negative while it is not on it. The
// editor clears the home grid and shows there the buildings that have war
// cells, at those cells, with a list of the ones that have none. Picking a
// list item starts an ordinary placement whose confirmation (UI_Build) sends
// BUILD with layout 2 and this editor's placingID; moving a placed building
// sends REPLACE with layout 2 (the building reads the world's war-layout
// slot). While the editor is open Player hands it the SYNC answers
// (DataSynced) instead of the HUD. Opened from the war map during the
// preparation day; Back returns to the base.
//
// Lifetime: one per game scene (instanse()), made after the Player, the
// home grid, the camera, the HUD and the placement bar with
// app.Create<UI_WarLayout>("UI_WarLayout", layer), `layer` spanning the
// screen. Hidden when made. It fills the scene's Seams::WarLayoutScreen, the world's
// warLayout slot and the shop's warLayout slot when it starts and leaves
// them when it goes. Templates and the return to the base come from the HUD
// (the Seams::Home role); without one nothing is placed.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/widget.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/social/ui_war_layout_building.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class Building;
class BuildGrid;

class UI_WarLayout : public Engine::Object,
                     public Seams::WarLayoutScreen,
                     public Seams::WarLayoutView,
                     public Seams::WarLayoutPlacement,
                     public Seams::WarLayoutOpener {
 public:
  explicit UI_WarLayout(Engine::Widget& layer);
  ~UI_WarLayout() override;
  UI_WarLayout(const UI_WarLayout&) = delete;
  UI_WarLayout& operator=(const UI_WarLayout&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_WarLayout* instanse();
  bool isActive() const override { return _active; }

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _backButton;
  Engine::Handle<Engine::ScrollView> _listGrid;
  Engine::Handle<Engine::Widget> _lostRoot;
  std::vector<Engine::Handle<UI_WarLayoutBuilding>> buildingItems;
  Engine::Handle<UI_WarLayoutBuilding> placingItem;
  float itemHeight = 1.0f;

  std::int64_t placingID() const override { return _placingID; }
  void setPlacingID(std::int64_t id) { _placingID = id; }

  // ---- operations
  void SetStatus(bool status) override;
  void PlaceBuildings();
  void DataSynced() override;
  void Back();
  void ClearItems();
  // Algorithm of UI_WarLayoutBuilding::Clicked: places the item's building.
  void StartPlacing(UI_WarLayoutBuilding& item);

  // ---- seams
  bool HasPlacingItem() const override;
  void DestroyPlacingItem() override;
  void ShowPlacingItem() override;
  int FirstWallItem() const override;
  void PlaceWall(int index, int x, int y) override;

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build(Engine::Widget& layer);
  void Unregister();
  BuildGrid* Grid() const;
  // A building object of the record's kind, or null without a template.
  Building* Make(const Data::Building& record, std::int64_t databaseID);
  void CancelPlacement();

  Engine::Widget& layer_;
  bool _active = false;
  std::int64_t _placingID = 0;
  float scale_ = 1.0f;
  int items_ = 0;
};
