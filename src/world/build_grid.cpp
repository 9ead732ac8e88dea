/*
 * Keeps the building grid registered in the scene and answers what stands where. Awake derives the
 * axes and registers the grid, which is how Building::HomeGrid finds it. The free-place tests walk
 * both building lists, so a building waiting for its answer from the server blocks its cells like
 * a placed one. Most geometry goes through the layout in grid, while GridToWorld uses the cached
 * cellSize and directions; ComputeAxes must therefore run again after grid.cellSize changes.
 * Drawing takes its buildings from the scene's objects and not from the lists.
 */
#include "world/build_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/settings.h"
#include "engine/app.h"
#include "engine/art.h"
#include "engine/scene.h"
#include "shell/shell.h"
#include "world/building.h"
#include "world/world_art.h"
#include "world/world_seams.h"

namespace {
// Strict overlap of two axis-aligned footprints: shared edges and corners
// do not count.
bool Overlaps(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
  // One failed test is enough, since it means a gap along that axis. A footprint 3 wide at x 0 and
  // another at x 3 only touch: 3 < 0 + 3 is false.
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}
}  // namespace

// The axes keep their defaults until Awake or ApplyHomeGridLayout calls ComputeAxes.
BuildGrid::BuildGrid(Engine::Vec2 layoutCellSize) { grid.cellSize = layoutCellSize; }

// Repeats the removal in OnDestroy, so a grid that goes without that call does not stay
// registered.
BuildGrid::~BuildGrid() { Shell::scene().screens.Remove<BuildGrid>(*this); }

void BuildGrid::Awake() {
  ComputeAxes();
  // A grid that wakes while another is registered leaves that one in place.
  if (!Shell::scene().screens.Has<BuildGrid>()) Shell::scene().screens.Put<BuildGrid>(*this);
}

void BuildGrid::Start() {
  Building::setBuildInstanse(nullptr);
  Building::setSelectedInstanse(nullptr);
}

void BuildGrid::OnDestroy() { Shell::scene().screens.Remove<BuildGrid>(*this); }

// For a cell size of (1, 0.5) the step length is sqrt(0.25 + 0.0625), about 0.559, and the
// directions are about (0.894, 0.447) and (-0.894, 0.447).
void BuildGrid::ComputeAxes() {
  const Engine::Vec2 cs = grid.cellSize;
  cellSize = std::sqrt((cs.x / 2.0f) * (cs.x / 2.0f) + (cs.y / 2.0f) * (cs.y / 2.0f));
  const float length = std::sqrt(cs.x * cs.x + cs.y * cs.y);
  // Avoids a division by zero. With both directions zero, GridToWorld maps every position to the
  // origin.
  if (length <= 1e-5f) {
    xDirection = {};
    yDirection = {};
    return;
  }
  xDirection = {cs.x / length, cs.y / length};
  yDirection = {-cs.x / length, cs.y / length};
}

// grid.origin takes no part, so the result is relative to cell (0, 0). With the home layout (1, 1)
// gives (0, 0.5): the x parts cancel and the y parts add up.
Engine::Vec3 BuildGrid::GridToWorld(float px, float py) const {
  return {cellSize * (px * xDirection.x + py * yDirection.x), cellSize * (px * xDirection.y + py * yDirection.y), 0.0f};
}

void BuildGrid::RefreshBuildings() {
  // Copies: AdjustUI may change the lists (a wall that finishes, a sync asked for).
  const auto placed = buildings;
  for (const auto& b : placed)
    if (Building* building = b.get()) building->AdjustUI(true);
  // Copied after the first loop, so it includes what those calls changed in this list.
  const auto pending = unidentifiedBuildings;
  for (const auto& b : pending)
    if (Building* building = b.get()) building->AdjustUI(true);
}

Building* BuildGrid::GetBuilding(Data::BuildingID id) const {
  for (const auto& b : buildings)
    if (Building* building = b.get(); building && building->id == id) return building;
  return nullptr;
}

Building* BuildGrid::GetBuilding(std::int64_t databaseID) const {
  for (const auto& b : buildings)
    if (Building* building = b.get(); building && building->databaseID() == databaseID) return building;
  return nullptr;
}

// Matches a sent building by kind and cell, as it has no database ID to go by yet. One that
// already has a positive ID is passed over and cannot be claimed twice.
Building* BuildGrid::GetBuilding(Data::BuildingID id, int x, int y) const {
  for (const auto& b : unidentifiedBuildings) {
    Building* building = b.get();
    if (building && building->databaseID() <= 0 && building->id == id && building->currentX() == x &&
        building->currentY() == y)
      return building;
  }
  return nullptr;
}

void BuildGrid::AddUnidentifiedBuilding(Building& building) { unidentifiedBuildings.emplace_back(&building); }

void BuildGrid::RemoveUnidentifiedBuilding(Building& building) {
  auto it = std::find_if(unidentifiedBuildings.begin(), unidentifiedBuildings.end(),
                         [&](const Engine::Handle<Building>& h) { return h.get() == &building; });
  if (it != unidentifiedBuildings.end()) unidentifiedBuildings.erase(it);
}

// The loop runs over the live lists, so nothing that Destroy calls may add to them or erase from
// them. Building::OnDestroy leaves them alone.
void BuildGrid::Clear() {
  for (auto* list : {&buildings, &unidentifiedBuildings})
    for (const auto& b : *list)
      if (Building* building = b.get()) building->Destroy();
  buildings.clear();
  unidentifiedBuildings.clear();
}

Engine::Vec3 BuildGrid::GetStartPosition(int x, int y) const { return grid.CellToWorld(Engine::Cell{x, y}); }

Engine::Vec3 BuildGrid::CellToWorld(int x, int y) const {
  Engine::Vec3 p = GetStartPosition(x, y);
  p.z = 0.0f;
  return p;
}

Engine::Cell BuildGrid::WorldToCell(Engine::Vec3 world) const { return grid.WorldToCell(world); }

// The start cell's corner and the corner past the last cell are opposite, so their midpoint is the
// footprint's middle. A 3 by 3 footprint at (0, 0) in the home layout has corners (0, 0) and (0,
// 1.5) and its middle at (0, 0.75).
Engine::Vec3 BuildGrid::GetCenterPosition(int x, int y, int rows, int columns) const {
  const Engine::Vec3 a = GetStartPosition(x, y);
  const Engine::Vec3 b = GetStartPosition(x + columns, y + rows);
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

Engine::Vec3 BuildGrid::GetEndPosition(int x, int y, int rows, int columns) const {
  return CellToWorld(x + columns, y + rows);
}

Engine::Vec3 BuildGrid::GetEndPosition(const Building& building) const {
  return GetEndPosition(building.currentX(), building.currentY(), building.rows(), building.columns());
}

bool BuildGrid::IsGridPositionIsOnBuilding(Engine::Cell p, int x, int y, int rows, int columns) {
  return p.x >= x && p.x < x + columns && p.y >= y && p.y < y + rows;
}

bool BuildGrid::CanPlaceBuilding(int x, int y, int rows, int columns) const {
  if (x < 0 || y < 0) return false;
  // 64 bits: a footprint from a bad record must not wrap around.
  if (static_cast<std::int64_t>(x) + columns > Data::gridSize || static_cast<std::int64_t>(y) + rows > Data::gridSize)
    return false;
  for (const auto* list : {&buildings, &unidentifiedBuildings})
    for (const auto& h : *list)
      if (const Building* b = h.get();
          b && Overlaps(x, y, columns, rows, b->currentX(), b->currentY(), b->columns(), b->rows()))
        return false;
  return true;
}

// Skips the building itself. One that is already in a list would otherwise always collide with its
// own footprint.
bool BuildGrid::CanPlaceBuilding(const Building& building) const {
  const int x = building.currentX(), y = building.currentY();
  const int rows = building.rows(), columns = building.columns();
  if (x < 0 || y < 0) return false;
  if (static_cast<std::int64_t>(x) + columns > Data::gridSize || static_cast<std::int64_t>(y) + rows > Data::gridSize)
    return false;
  for (const auto* list : {&buildings, &unidentifiedBuildings})
    for (const auto& h : *list) {
      const Building* b = h.get();
      if (!b || b == &building) continue;
      if (Overlaps(x, y, columns, rows, b->currentX(), b->currentY(), b->columns(), b->rows())) return false;
    }
  return true;
}

// Distance is measured to the footprint's start cell, not to its middle. On an empty grid of 45
// the middle is 22.5 and four cells tie at about 0.707; the first one scanned, (22, 22), wins. The
// same cell is returned when nothing is free, so the result alone does not prove that the place is
// free.
Engine::Cell BuildGrid::GetBestBuildingPlace(int rows, int columns) const {
  const float c = static_cast<float>(Data::gridSize) * 0.5f;
  Engine::Cell best{Engine::FloorToInt(c), Engine::FloorToInt(c)};
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int x = 0; x < Data::gridSize; ++x) {
    for (int y = 0; y < Data::gridSize; ++y) {
      if (x > Data::gridSize - columns || y > Data::gridSize - rows) continue;
      const float dx = c - static_cast<float>(x), dy = c - static_cast<float>(y);
      const float distance = std::sqrt(dx * dx + dy * dy);
      // The cheap distance test goes first, because CanPlaceBuilding walks both lists.
      if (distance < bestDistance && CanPlaceBuilding(x, y, rows, columns)) {
        best = {x, y};
        bestDistance = distance;
      }
    }
  }
  return best;
}

void BuildGrid::DrawWorld(Engine::Renderer& renderer) {
  const Engine::Camera& camera = app().camera();
  if (drawGround) DrawGround(renderer, camera);
  // Every building object of the scene, the far ones first.
  std::vector<const Building*> shown;
  // Going through the scene's objects also draws a preview that is in neither list yet.
  for (Engine::Object* o : app().objects())
    if (auto* b = dynamic_cast<const Building*>(o); b && b->enabled()) shown.push_back(b);
  // The key is twice the sum of the middle's x and y, which keeps it whole for odd sizes. A 3 by 3
  // building at (10, 10) has 46 and a 1 by 1 at (13, 10) has 48, so the small one is drawn first.
  // Ties keep the scene's order.
  std::stable_sort(shown.begin(), shown.end(), [](const Building* a, const Building* b) {
    const long long da = 2LL * (a->currentX() + a->currentY()) + a->columns() + a->rows();
    const long long db = 2LL * (b->currentX() + b->currentY()) + b->columns() + b->rows();
    return da > db;
  });
  for (const Building* b : shown) b->Draw(renderer, camera, *this);
}

void BuildGrid::DrawGround(Engine::Renderer& renderer, const Engine::Camera& camera) const {
  WorldArt::Batch batch;
  const int n = Data::gridSize;
  auto at = [&](float x, float y) { return camera.WorldToScreen(grid.CellToWorld(x, y)); };
  // A darker rim, then the cells in a soft checker of 5 by 5 blocks.
  const float rim = 0.6f;
  // Added before the cells, which cover all of it but a border of 0.6 cells.
  batch.Quad(at(-rim, -rim), at(n + rim, -rim), at(n + rim, n + rim), at(-rim, n + rim),
             Engine::Art::Shade(groundColor, 0.62f));
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      // Cell (7, 3) lies in block (1, 0), an odd sum, so it takes 0.93; 7 + 3 is even, so its own
      // factor stays 1.
      const bool block = ((x / 5) + (y / 5)) % 2 == 0;
      const bool cell = (x + y) % 2 == 0;
      const float shade = (block ? 1.0f : 0.93f) * (cell ? 1.0f : 0.965f);
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      batch.Quad(at(fx, fy), at(fx + 1, fy), at(fx + 1, fy + 1), at(fx, fy + 1),
                 Engine::Art::Shade(groundColor, shade));
    }
  }
  batch.Flush(renderer);
}

void ApplyHomeGridLayout(BuildGrid& grid) {
  grid.grid.cellSize = {1.0f, 0.5f};
  grid.grid.origin = {};
  // Has to follow the new cell size, or GridToWorld would go on using the old axes.
  grid.ComputeAxes();
  // The 45 cells span x in [-22.5, 22.5] and y in [0, 22.5]; the camera's
  // bounds stretch x by 1.5 and y by 1.1.
  grid.right = 15.0f;
  // Stretched by those factors, 15 becomes 22.5 and the upper extent of 20.5 becomes 22.55, just
  // enough for the far corner.
  grid.left = 15.0f;
  grid.up = 20.5f;
  grid.down = 1.0f;
}
