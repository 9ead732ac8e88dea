// Paths: their validity, length and walking position, and a unit's way to a
// building around or through walls.
#include <algorithm>
#include <array>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_internal.h"
#include "data/numeric.h"

using namespace BattleInternal;

namespace {

using Point = Battle::Point;

Point ToPoint(Battle::BattleVector2Int v) { return {v.x, v.y}; }
Battle::BattleVector2Int ToVector(Point p) { return {p.X, p.Y}; }

float CellDistance(Point a, Point b) { return Battle::BattleVector2::Distance(ToVector(a), ToVector(b)); }

// The server's ordering of float keys: NaN before every number, equal values unordered.
bool DistanceLess(float a, float b) {
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

struct Corner {
  std::int64_t x;
  std::int64_t y;
};

// (x0, y0), (x0, y1), (x1, y0), (x1, y1): the order the choice depends on.
std::array<Corner, 4> CornersOf(const Data::Building& r) {
  const std::int64_t x0 = r.x;
  const std::int64_t x1 = static_cast<std::int64_t>(r.x) + r.columns - 1;
  const std::int64_t y0 = r.y;
  const std::int64_t y1 = static_cast<std::int64_t>(r.y) + r.rows - 1;
  return {{{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}}};
}

}  // namespace

bool Battle::Path::Create(AStarPathfinding::AStarSearch& search_, BattleVector2Int start_, BattleVector2Int end_) {
  search_.FindLocations(ToPoint(start_), ToPoint(end_), points);
  if (!IsValid(points, ToPoint(start_), ToPoint(end_))) {
    points.clear();
    return false;
  }
  start = start_;
  end = end_;
  return true;
}

bool Battle::Path::IsValid(const std::vector<Point>& points, Point start, Point end) {
  if (points.empty() || points.back() != end) return false;
  return points.front() == start;
}

bool Battle::Path::IsValid(const std::vector<AStarPathfinding::Cell>& points, Point start, Point end) {
  if (points.empty() || points.back().Location != end) return false;
  return points.front().Location == start;
}

float Battle::GetPathLength(const std::vector<Point>& path, bool includeCellSize) {
  if (path.size() < 2) return 0.0f;
  float length = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) length += CellDistance(path[i - 1], path[i]);
  if (includeCellSize) length *= Data::gridCellSize;
  return length;
}

Battle::BattleVector2 Battle::GetPathPosition(const std::vector<Point>& path, float t) {
  // A walked path always has a cell; an empty one stays where the world starts.
  if (path.empty()) return {};
  const float length = GetPathLength(path, true);
  if (path.size() >= 2) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float walked = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const float next = walked + CellDistance(path[i - 1], path[i]) * Data::gridCellSize;
      if (next / length >= t) {
        const float p0 = walked / length;
        const float p1 = next / length;
        return BattleVector2::LerpUnclamped(GridToWorldPosition(ToVector(path[i - 1])),
                                            GridToWorldPosition(ToVector(path[i])), (t - p0) / (p1 - p0));
      }
      walked = next;
    }
  }
  return GridToWorldPosition(ToVector(path.front()));
}

Battle::PathChoice Battle::GetPathToBuilding(std::int32_t buildingIndex, std::int32_t unitIndex) {
  const Data::Building& record = _buildings[static_cast<std::size_t>(buildingIndex)].building;
  if (record.id == Data::BuildingID::wall || record.id == Data::BuildingID::decoration ||
      record.id == Data::BuildingID::obstacle) {
    return {};
  }
  Unit& unit = _units[static_cast<std::size_t>(unitIndex)];
  const BattleVector2Int u = WorldToGridPosition(unit.position);
  // A unit off the grid has no way anywhere (searches need both ends inside).
  if (!IsInsideGrid(u)) return {};
  const std::array<Corner, 4> corners = CornersOf(record);

  if (unit.unit.movement != Data::UnitMoveType::ground) {
    std::optional<Path> best;
    float bestLength = 99999.0f;
    for (const Corner& c : corners) {
      // The base's own size, not the battle grid's: corners in the far margin are skipped.
      if (c.x < 0 || c.y < 0 || c.x >= Data::gridSize || c.y >= Data::gridSize) continue;
      Path path;
      if (!path.Create(*unlimitedSearch, {static_cast<std::int32_t>(c.x), static_cast<std::int32_t>(c.y)}, u)) {
        continue;
      }
      path.length = GetPathLength(path.points, true);
      if (path.length < bestLength) {
        bestLength = path.length;
        best = std::move(path);
      }
    }
    if (!best) return {};
    std::reverse(best->points.begin(), best->points.end());
    return {buildingIndex, std::move(best)};
  }

  std::optional<Path> best;
  float bestLength = 99999.0f;
  std::int32_t bestCost = 999;
  const float wallWorth = Data::gridCellSize * static_cast<float>(Data::battleTilesWorthOfOneWall);
  for (const Corner& c : corners) {
    // Corners outside the battle grid cannot be searched from.
    if (!InsideGrid(c.x, c.y)) continue;
    const BattleVector2Int corner{static_cast<std::int32_t>(c.x), static_cast<std::int32_t>(c.y)};
    Path around;
    const bool aroundFound = around.Create(*search, corner, u);
    Path through;
    const bool throughFound = through.Create(*unlimitedSearch, corner, u);

    if (aroundFound) {
      around.length = GetPathLength(around.points, true);
      const std::int32_t cost = Numeric::FloorToInt32(around.length / wallWorth);
      if (cost <= bestCost && around.length < bestLength) {
        bestLength = around.length;
        bestCost = cost;
        best = around;
      }
    }
    if (throughFound) {
      through.length = GetPathLength(through.points, true);
      for (const Point& cell : through.points) {
        const Tile* tile = FirstTileAt(cell);
        if (tile != nullptr && tile->id == Data::BuildingID::wall &&
            _buildings[static_cast<std::size_t>(tile->index)].health > 0.0f) {
          through.blocks.push_back(*tile);
        }
      }
      const std::int32_t walls = static_cast<std::int32_t>(through.blocks.size());
      if (through.length < bestLength && walls <= bestCost) {
        bestCost = walls;
        bestLength = aroundFound ? around.length : 0.0f;
        best = std::move(through);
      }
    }
  }
  if (!best) return {};
  std::reverse(best->points.begin(), best->points.end());
  if (best->blocks.empty()) return {buildingIndex, std::move(best)};

  // Walk up to the live wall nearest the unit; the length stays the whole way's.
  const Tile wall = best->blocks.back();
  std::vector<Point>& points = best->points;
  std::size_t keep = points.size();
  while (keep > 0) {
    --keep;
    if (points[keep] == ToPoint(wall.position)) break;
  }
  points.resize(keep);
  // The unit stands on that wall: it keeps its own cell, so the path is never empty.
  if (points.empty()) points.push_back(ToPoint(u));
  unit.mainTarget = buildingIndex;
  return {wall.index, std::move(best)};
}

// A search ends at its goal exactly when the goal can be reached: it takes every cell it can reach
// before it gives up. Walking its steps backwards from the goal: a step enters only an unblocked
// cell, leaves any cell (a search may start on a blocked one, and goes on only from unblocked
// ones), and is diagonal only from a cell none of whose orthogonal neighbours on the grid is
// blocked. A blocked goal is reached only by a search that starts on it.
const std::vector<std::uint8_t>& Battle::CellsReaching(BattleVector2Int goal) {
  if (reachingAfter_ == destroyedBuildings_ && reachingGoal_ == goal && !reaching_.empty()) return reaching_;
  reachingGoal_ = goal;
  reachingAfter_ = destroyedBuildings_;
  const std::size_t cells = static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(kWidth);
  reaching_.assign(cells, 0);
  if (!IsInsideGrid(goal)) return reaching_;
  const auto blockedAt = [&](std::int32_t x, std::int32_t y) { return grid->IsBlocked(x, y); };
  const auto diagonalFrom = [&](std::int32_t x, std::int32_t y) {
    for (std::size_t i = 0; i < 4; ++i) {
      const std::int32_t nx = x + AStarPathfinding::PathingConstants::Directions[i].X;
      const std::int32_t ny = y + AStarPathfinding::PathingConstants::Directions[i].Y;
      if (InsideGrid(nx, ny) && blockedAt(nx, ny)) return false;
    }
    return true;
  };
  reaching_[CellIndex(goal.x, goal.y)] = 1;
  if (blockedAt(goal.x, goal.y)) return reaching_;
  reachingQueue_.clear();
  reachingQueue_.push_back(static_cast<std::int32_t>(CellIndex(goal.x, goal.y)));
  for (std::size_t head = 0; head < reachingQueue_.size(); ++head) {
    const std::int32_t at = reachingQueue_[head];
    const std::int32_t cx = at / kWidth;
    const std::int32_t cy = at % kWidth;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::int32_t px = cx - AStarPathfinding::PathingConstants::Directions[i].X;
      const std::int32_t py = cy - AStarPathfinding::PathingConstants::Directions[i].Y;
      if (!InsideGrid(px, py)) continue;
      const std::size_t p = CellIndex(px, py);
      if (reaching_[p] != 0) continue;
      if (i >= 4 && !diagonalFrom(px, py)) continue;
      reaching_[p] = 1;
      if (!blockedAt(px, py)) reachingQueue_.push_back(static_cast<std::int32_t>(p));
    }
  }
  return reaching_;
}

Battle::PathChoice Battle::GetPathToWall(std::int32_t unitIndex, TargetMap& targets) {
  const BattleVector2Int u = WorldToGridPosition(_units[static_cast<std::size_t>(unitIndex)].position);
  if (!IsInsideGrid(u)) return {};

  TargetMap ordered = targets;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return DistanceLess(a.second, b.second); });

  // Whether b's origin reaches the unit is all that is asked of the first search: one flood from
  // the unit answers it for every candidate.
  const std::vector<std::uint8_t>* reaching = shortcuts_ ? &CellsReaching(u) : nullptr;
  std::vector<Point> found;
  for (const auto& [buildingIndex, distance] : ordered) {
    (void)distance;
    const Data::Building& record = _buildings[static_cast<std::size_t>(buildingIndex)].building;
    const BattleVector2Int origin{record.x, record.y};
    // An origin off the grid can neither be reached nor searched for.
    if (!IsInsideGrid(origin)) continue;
    bool reachable;
    if (reaching != nullptr) {
      reachable = (*reaching)[CellIndex(origin.x, origin.y)] != 0;
    } else {
      search->FindLocations(ToPoint(origin), ToPoint(u), found);
      reachable = Path::IsValid(found, ToPoint(origin), ToPoint(u));
    }
    if (reachable) continue;  // reachable without breaking a wall

    Path path;
    if (!path.Create(*unlimitedSearch, u, origin)) continue;
    path.length = GetPathLength(path.points, true);
    for (std::size_t k = 0; k < path.points.size(); ++k) {
      const Tile* tile = FirstTileAt(path.points[k]);
      if (tile == nullptr) continue;
      if (tile->id != Data::BuildingID::wall || !(_buildings[static_cast<std::size_t>(tile->index)].health > 0.0f)) {
        continue;
      }
      const std::int32_t wallIndex = tile->index;
      path.points.resize(k);
      // A unit standing over the wall keeps its own cell as its path.
      if (path.points.empty()) path.points.push_back(ToPoint(u));
      path.length = GetPathLength(path.points, true);
      return {wallIndex, std::move(path)};
    }
    return {};
  }
  return {};
}
