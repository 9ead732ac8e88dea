#pragma once
// BuildGrid: the one square building grid of the game scene, 45 by 45
// cells (Data::gridSize) over an isometric grid layout. It keeps the
// building objects of the base shown now in two lists, placed buildings
// and buildings sent with BUILD that no SYNC answer has named yet, answers
// whether a footprint is free, finds the free place nearest the middle,
// converts cells to world positions and back, and gives the battle screens
// the unit vectors and cell length of its axes. It draws the ground and
// every building object, back to front.
//
// It belongs to the home HUD; the other screens Clear it and fill it with
// their own objects. The lists hold weak handles: a building destroyed
// elsewhere drops out of every lookup. Both lists keep insertion order and
// every lookup returns the first match.
//
// Cells: (x, y), 0 to 44; a footprint at (x, y) with c columns and r rows
// covers x <= cx < x + c and y <= cy < y + r. Main thread only.

#include <cstdint>
#include <vector>

#include "data/enums.h"
#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/object.h"

class Building;

class BuildGrid : public Engine::Object {
 public:
  // The grid layout's cell size: one step along x moves (cs.x / 2, cs.y / 2)
  // in the world, one step along y (-cs.x / 2, cs.y / 2).
  explicit BuildGrid(Engine::Vec2 layoutCellSize = {1.0f, 0.5f});
  ~BuildGrid() override;

  bool debug = true;
  // Extents of the playable area around the grid's position, for the camera.
  float right = 10.0f;
  float left = 10.0f;
  float up = 10.0f;
  float down = 10.0f;
  Engine::IsoGrid grid;
  std::vector<Engine::Handle<Building>> buildings;
  std::vector<Engine::Handle<Building>> unidentifiedBuildings;
  float cellSize = 1.0f;
  Engine::Vec2 xDirection{1.0f, 0.0f};
  Engine::Vec2 yDirection{0.0f, 1.0f};

  // The grid layout's position (its cell (0, 0)).
  Engine::Vec3 position() const { return grid.origin; }

  void RefreshBuildings();
  Building* GetBuilding(Data::BuildingID id) const;
  Building* GetBuilding(std::int64_t databaseID) const;
  Building* GetBuilding(Data::BuildingID id, int x, int y) const;
  void AddUnidentifiedBuilding(Building& building);
  void RemoveUnidentifiedBuilding(Building& building);
  void Clear();

  Engine::Vec3 GetStartPosition(int x, int y) const;
  Engine::Vec3 CellToWorld(int x, int y) const;
  Engine::Cell WorldToCell(Engine::Vec3 position) const;
  Engine::Vec3 GetCenterPosition(int x, int y, int rows, int columns) const;
  Engine::Vec3 GetEndPosition(int x, int y, int rows, int columns) const;
  Engine::Vec3 GetEndPosition(const Building& building) const;
  static bool IsGridPositionIsOnBuilding(Engine::Cell position, int x, int y, int rows, int columns);
  bool CanPlaceBuilding(int x, int y, int rows, int columns) const;
  bool CanPlaceBuilding(const Building& building) const;
  Engine::Cell GetBestBuildingPlace(int rows, int columns) const;

  // The battle mapping of a fractional grid position: cellSize * (px *
  // xDirection + py * yDirection), z 0.
  Engine::Vec3 GridToWorld(float px, float py) const;
  // Recomputes cellSize and the axis directions from the layout's cell size.
  void ComputeAxes();

  // Art.
  bool drawGround = true;
  Engine::Color groundColor{96, 150, 70, 255};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void DrawWorld(Engine::Renderer& renderer) override;

 private:
  void DrawGround(Engine::Renderer& renderer, const Engine::Camera& camera) const;
};

// The scene values of the home grid: a 2:1 isometric layout with cell
// (0, 0) at the world origin and extents that hold the 45 cells.
void ApplyHomeGridLayout(BuildGrid& grid);
