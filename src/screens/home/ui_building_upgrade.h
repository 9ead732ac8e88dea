#pragma once
// UI_BuildingUpgrade: the upgrade window of the selected building. It shows
// the next level's price and build time and every reason why the upgrade
// is not possible yet (resources, the town-hall level, the buildings a
// town hall still lacks, no free builder), and sends UPGRADE. The price is
// not deducted locally: the totals change with the next SYNC answer.
//
// UPGRADE (7): databaseID int64 (through WorldRequests).
//
// Lifetime: one per game scene, made with
// app.Create<UI_BuildingUpgrade>("UI_BuildingUpgrade", layer); hidden
// when made; fills the world's upgrade slot in Start and leaves it when it
// goes. Reads the HUD (UI_Main) for the free builders and the shop hook
// for the kinds offered. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "world/world_seams.h"

class Building;

// One row of the buildings a town hall still lacks.
class UI_RequiredBuilding : public Engine::Image {
 public:
  UI_RequiredBuilding();
  Engine::Handle<Engine::Image> _Icon;
  Engine::Handle<Engine::Text> _title;
  Engine::Handle<Engine::Text> _count;
  void Initialize(Data::BuildingID id, int count);
  Data::BuildingID id() const { return id_; }

 private:
  Data::BuildingID id_ = Data::BuildingID::townhall;
};

class UI_BuildingUpgrade : public Engine::Object, public Seams::UpgradeWindow {
 public:
  explicit UI_BuildingUpgrade(Engine::Widget& layer);
  ~UI_BuildingUpgrade() override;
  UI_BuildingUpgrade(const UI_BuildingUpgrade&) = delete;
  UI_BuildingUpgrade& operator=(const UI_BuildingUpgrade&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_BuildingUpgrade* instanse();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Widget> _maxLevelPanel;
  Engine::Handle<Engine::Widget> _detailsPanel;
  Engine::Handle<Engine::Text> _titleBuilding;
  Engine::Handle<Engine::Image> _icon;
  Engine::SpritePtr _defaultIcon;
  Engine::Handle<Engine::Text> reqGold, reqElixir, reqDark, reqGems;
  Engine::Handle<Engine::Text> reqTime;
  Engine::Handle<Engine::Button> _upgradeButton;
  Engine::Handle<Engine::Widget> _requiredBuildingPanel;
  Engine::Handle<Engine::Widget> _townHallRequiredPanel;
  Engine::Handle<Engine::Text> _townHallRequiredText;
  Engine::Handle<Engine::Widget> _requiredBuildingGrid;
  Engine::Handle<Engine::Widget> _requiredBuildingRoot;
  std::vector<Engine::Handle<UI_RequiredBuilding>> _buildings;
  bool _active = false;
  std::optional<Data::ServerBuilding> serverBuilding;
  Engine::Handle<Building> selectedInstanse;
  std::int64_t id = 0;

  bool isActive() const override { return _active; }

  // ---- Seams::UpgradeWindow
  // Opens for Building::selectedInstanse.
  void Open() override;
  void Upgrade();
  void Close();
  void Close2();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildCosts(Engine::Widget& details, float s);
  void BuildReasons(Engine::Widget& details, float s);
  void ClearRows();
  void Reason(const std::string& text);
  // The steps of Open.
  void ShowTitle(const Data::Building& r, bool zh);
  void BuilderTest(bool zh);
  void CheckLevelLimit(const Data::Building& r, int townHallLevel, bool affordable, bool zh);
  void CheckTownHallNeeds(const Data::Building& r, const std::vector<Data::Building>& records, bool affordable,
                          bool zh);
  void Unregister();
  Engine::Widget& layer_;
};
