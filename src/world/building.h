#pragma once
// Building: the scene object of one building on the grid, the view and
// controller of a Data::Building record on the home base, the war layout,
// a scouted or replayed base and a battle. It shows the model of the
// record's level (walls join their placed neighbours), keeps the floating
// construction bar and collect button over itself, finishes a construction
// on Player's clock, sends COLLECT and REPLACE, takes part in selection and
// dragging, and turns a turret's facing toward a target.
//
// Made from a BuildingTemplate (building_templates.h) with
// app.Create<Building>(name, template). The creator then sets rows,
// columns and databaseID, binds the record with setData and calls
// PlacedOnGrid. Every frame it runs AdjustUI(false). Destroying it
// destroys its bars and button, which live under the screen's canvas.
//
// buildInstanse (the building being placed) and selectedInstanse (the
// selected one) are two roles in the scene's screen registry
// (BuildingBeingPlaced, BuildingSelected) that every screen asks for; they
// are weak: a destroyed building leaves them empty, and so does a scene
// change.
//
// The grid it tests itself against is the home HUD's
// (the scene's BuildGrid); the screens it calls are the world seams.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "data/records.h"
#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "shell/screen_seams.h"
#include "world/sprite_animator.h"

class UI_Bar;
class UI_Button;
class UI_Projectile;  // the battle view's projectile template
class BuildGrid;

// A point of a building's template: a model, an effect, a facing sprite or
// one of its markers. Positions are measured from the middle of the
// building's footprint (the object's position when it has no grid).
struct BuildingNode {
  Engine::Vec3 localPosition{};
  Engine::Vec3 localScale{1.0f, 1.0f, 1.0f};
  bool active = true;
  std::vector<BuildingNode> children;
  void SetActive(bool on) { active = on; }
};

// How the procedural model looks (the template's art).
struct BuildingLook {
  Engine::Color color{180, 180, 180, 255};
  float height = 0.6f;  // box height in cell lengths at level 1
  float heightPerLevel = 0.03f;
  float inset = 0.12f;  // gap between the footprint's edge and the box, in cells
  std::string letters;  // short name drawn on the roof with the level
};

struct BuildingFacing {
  float angle = 0.0f;                 // degrees
  BuildingNode* renderer = nullptr;   // the facing's sprite
  BuildingNode* muzzle = nullptr;     // its first child
  BuildingNode* direction = nullptr;  // its second child, or the muzzle
};

struct BuildingWall {
  std::optional<BuildingNode> center, back, left;  // post; join toward +y; join toward +x
};

struct BuildingLevel {
  int level = 1;
  std::optional<BuildingNode> elements;
  UI_Projectile* projectile = nullptr;
  std::optional<BuildingWall> wall;
  std::vector<BuildingNode> _angles;
  std::vector<BuildingFacing> angles;  // built from _angles when the object wakes
};

struct BuildingTemplate {
  Data::BuildingID id = Data::BuildingID::townhall;
  std::vector<BuildingLevel> levels;
  std::optional<BuildingNode> center;
  std::optional<BuildingNode> selectEffects, rangeEffects, blindRangeEffects, boostEffects, constructionEffects;
  std::optional<SpriteRenderer> baseArea;
  BuildingLook look;
};

// The registry's keys for the two roles a building can play.
struct BuildingBeingPlaced {};
struct BuildingSelected {};

class Building : public Engine::Object,
                 public Seams::PlacedBuilding,
                 public BuildingBeingPlaced,
                 public BuildingSelected {
 public:
  using Level = BuildingLevel;
  using Angles = BuildingFacing;
  using Wall = BuildingWall;

  explicit Building(const BuildingTemplate& source);
  ~Building() override;

  // ---- template and state (declaration order of the fields)
  Data::BuildingID id = Data::BuildingID::townhall;
  Engine::Handle<UI_Button> collectButton;
  bool collecting = false;
  Engine::Handle<UI_Bar> buildBar;
  Engine::Handle<UI_Bar> healthBar;
  float collectTimer = 0.0f;
  bool collectTimeout = false;
  int debugLevel = 1;
  int placeGemCost = 0;
  int placeElixirCost = 0;
  int placeDarkElixirCost = 0;
  int placeGoldCost = 0;
  Data::DateTime lastChange;
  std::optional<BuildingNode> _selectEffects, _rangeEffects, _blindRangeEffects, _boostEffects, _constructionEffects;
  std::optional<SpriteRenderer> _baseArea;
  std::vector<Level> _levels;
  int _X = 0, _Y = 0;
  int levelIndex = -1;
  float _angle = 0.0f;
  int _angleIndex = -1;
  bool waitingReplaceResponse = false;
  BuildingLook look;
  // The object's own world position (its transform).
  Engine::Vec3 position{};

  // ---- static references: this scene's building in each role, or null
  static Building* buildInstanse();
  static void setBuildInstanse(Building* building);
  static Building* selectedInstanse();
  static void setSelectedInstanse(Building* building);

  // ---- properties
  const Data::Building& data() const { return _data; }
  // The data setter: binds unless the binding rules refuse; true when bound.
  bool setData(const Data::Building& record);
  int serverIndex() const { return _serverIndex; }
  void setServerIndex(int index) { _serverIndex = index; }
  std::int64_t databaseID() const { return _databaseID; }
  void setDatabaseID(std::int64_t id) { _databaseID = id; }
  int rows() const { return _rows; }
  void setRows(int rows) { _rows = rows; }
  int columns() const { return _columns; }
  void setColumns(int columns) { _columns = columns; }
  int currentX() const { return _currentX; }
  int currentY() const { return _currentY; }
  void setCurrentX(int x) { _currentX = x; }
  void setCurrentY(int y) { _currentY = y; }
  int originalX() const { return _originalX; }
  int originalY() const { return _originalY; }
  bool scout() const { return _scout; }
  void setScout(bool scout) { _scout = scout; }
  int level() const { return _data.level; }
  void setLevel(int level) { _data.level = level; }
  bool isCons() const { return _data.isConstructing; }
  void setIsCons(bool constructing) { _data.isConstructing = constructing; }
  const std::optional<BuildingNode>& center() const { return _center; }
  // Where attackers aim: the centre when the template has one, else the object.
  Engine::Vec3 shootTarget() const;

  // ---- operations
  void DataSet();
  void AdjustUI(bool checkLevel) override;
  void CheckLevel();
  void CheckWall();
  void Collect();
  void PlacedOnGrid(int x, int y, bool notMovingIntended, bool scout);
  void SetPosition(int x, int y);
  void SetBaseColor();
  void StartMovingOnGrid();
  void UpdateGridPosition(Engine::Vec3 basePosition, Engine::Vec3 currentPosition);
  void RemovedFromGrid();
  void BuildForFirstTimeStarted();
  void Selected();
  void Deselected();
  void SaveLocation(bool resetIfNot);
  void LookAt(Engine::Vec3 target);
  // World position of the muzzle of the facing shown, or nullopt.
  std::optional<Engine::Vec3> GetMuzzle() const;
  UI_Projectile* GetProjectile() const;
  // The record's cell for a layout: 2 the war cell, any other non-zero the
  // home cell; 0 means 2 while the war-layout editor is shown, else 1.
  static Engine::Cell GetBuildingPosition(const Data::Building& building, int layout);

  // The facing angle of a direction, in [0, 360): degrees from straight
  // down, signed, moved so that straight down is 315 and right is 45.
  static float FacingAngle(Engine::Vec2 direction);

  // Seams::PlacedBuilding
  Data::Building& Record() override { return _data; }
  void SetCollecting(bool value) override { collecting = value; }

  // ---- engine hooks
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Draws the building on the grid (called by the grid, back to front).
  void Draw(Engine::Renderer& renderer, const Engine::Camera& camera, const BuildGrid& grid) const;
  // Where the level label on the roof is drawn, in screen pixels (y down):
  // its middle, its letter size and whether it is drawn at all (the middle
  // of the roof otherwise). Bars over the building keep clear of it.
  struct RoofLabel {
    Engine::Vec2 middle{};
    float size = 0.0f;
    bool shown = false;
    // The middle of its top edge (the roof's middle when not shown).
    Engine::Vec2 top() const { return shown ? Engine::Vec2{middle.x, middle.y - size * 0.65f} : middle; }
  };
  RoofLabel LabelOnRoof(const Engine::Camera& camera, const BuildGrid& grid) const;

 private:
  static BuildGrid* HomeGrid();
  // The screen point (y up, from the lower-left corner) of the anchor.
  std::optional<Engine::Vec2> AnchorScreenPoint() const;
  Engine::Vec3 Origin() const;
  // The middle of the footprint in the world, and a template point there.
  Engine::Vec3 FootprintMiddle() const;
  Engine::Vec3 NodeWorld(const BuildingNode& node) const { return FootprintMiddle() + node.localPosition; }
  bool TutorialRunning() const;

  std::optional<BuildingNode> _center;
  Data::Building _data;
  int _serverIndex = 1;
  std::int64_t _databaseID = 0;
  int _rows = 1;
  int _columns = 1;
  int _currentX = 0, _currentY = 0;
  int _originalX = 0, _originalY = 0;
  bool _scout = false;
  // The cell last sent with REPLACE, for putting back an unplaceable move.
  std::optional<Engine::Cell> savedCell_;
};
