// A* searches per second on the 49 by 49 battle grid, each case next to a plain breadth-first flood
// of the same grid with the same neighbour rules (the floor any search over these cells pays).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "battle/astar.h"

namespace {

using AStarPathfinding::AStarSearch;
using AStarPathfinding::Cell;
using AStarPathfinding::Grid;
using AStarPathfinding::PathingConstants;
using AStarPathfinding::Vector2Int;

constexpr int kSize = 49;

enum Layout { kOpen = 0, kWalls = 1, kWalledGoal = 2 };

struct Trip {
  Vector2Int start, goal;
};

void Build(Grid& grid, Layout layout) {
  if (layout == kWalls) {
    // Four long walls with alternating gaps: the way zig-zags across the whole grid.
    for (int i = 0; i < 4; ++i) {
      const int x = 8 + i * 10;
      for (int y = 0; y < kSize; ++y) {
        const bool gap = (i % 2 == 0) ? y >= kSize - 3 : y < 3;
        if (!gap) grid(x, y).Blocked = true;
      }
    }
  } else if (layout == kWalledGoal) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx != 0 || dy != 0) grid(30 + dx, 30 + dy).Blocked = true;
  }
}

Trip TripFor(Layout layout) {
  switch (layout) {
    case kOpen: return {{20, 20}, {26, 23}};
    case kWalls: return {{2, 2}, {46, 46}};
    case kWalledGoal: return {{5, 5}, {30, 30}};
  }
  return {};
}

// Breadth-first flood with the same eight steps and diagonal rule, flat arrays and a stamp.
class Flood {
 public:
  explicit Flood(Grid& grid) : grid_(grid), stamp_(grid.Cells().size(), 0), queue_(grid.Cells().size()) {}
  int Run(Vector2Int start, Vector2Int goal) {
    ++generation_;
    const std::span<Cell> cells = grid_.Cells();
    size_t head = 0, tail = 0;
    const int32_t s = grid_.GetNodeId(start);
    stamp_[static_cast<size_t>(s)] = generation_;
    queue_[tail++] = s;
    const int32_t g = grid_.GetNodeId(goal);
    while (head < tail) {
      const int32_t at = queue_[head++];
      if (at == g) break;
      const Vector2Int here = cells[static_cast<size_t>(at)].Location;
      bool flag = false;
      for (size_t i = 0; i < 8; ++i) {
        const int32_t nx = here.X + PathingConstants::Directions[i].X;
        const int32_t ny = here.Y + PathingConstants::Directions[i].Y;
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) continue;
        const int32_t n = nx * kSize + ny;
        if (cells[static_cast<size_t>(n)].Blocked) {
          if (i < 4) flag = true;
          continue;
        }
        if (i >= 4 && flag) continue;
        if (stamp_[static_cast<size_t>(n)] == generation_) continue;
        stamp_[static_cast<size_t>(n)] = generation_;
        queue_[tail++] = n;
      }
    }
    return static_cast<int>(head);
  }

 private:
  Grid& grid_;
  std::vector<uint32_t> stamp_;
  std::vector<int32_t> queue_;
  uint32_t generation_ = 0;
};

// A benchmark's grid, built for its layout, and the trip across it.
struct Case {
  explicit Case(const benchmark::State& state)
      : layout(static_cast<Layout>(state.range(0))), grid(kSize, kSize), trip(TripFor(layout)) {
    Build(grid, layout);
  }
  Layout layout;
  Grid grid;
  Trip trip;
};

// The search itself: kept answers are off, since every iteration asks the same trip.
void BM_AStar(benchmark::State& state) {
  Case c(state);
  AStarSearch search(c.grid);
  search.SetMemorySize(0);
  std::vector<Cell> answer;
  for (auto _ : state) {
    search.Find(c.trip.start, c.trip.goal, answer);
    benchmark::DoNotOptimize(answer.data());
  }
  state.counters["cells"] = static_cast<double>(answer.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_AStarFreshAnswer(benchmark::State& state) {
  Case c(state);
  AStarSearch search(c.grid);
  search.SetMemorySize(0);
  for (auto _ : state) {
    std::vector<Cell> answer = search.Find(c.trip.start, c.trip.goal);
    benchmark::DoNotOptimize(answer.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A repeated trip on an unchanged grid, answered from memory.
void BM_AStarRepeat(benchmark::State& state) {
  Case c(state);
  AStarSearch search(c.grid);
  std::vector<Cell> answer;
  for (auto _ : state) {
    search.Find(c.trip.start, c.trip.goal, answer);
    benchmark::DoNotOptimize(answer.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The baseline of BM_AStar: the flood of the same grid for the same trip.
void BM_AStar_baseline(benchmark::State& state) {
  Case c(state);
  Flood flood(c.grid);
  int taken = 0;
  for (auto _ : state) {
    taken = flood.Run(c.trip.start, c.trip.goal);
    benchmark::DoNotOptimize(taken);
  }
  state.counters["taken"] = taken;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// 0 short open path, 1 long path around walls, 2 unreachable (walled-in) goal.
BENCHMARK(BM_AStar)->Arg(kOpen)->Arg(kWalls)->Arg(kWalledGoal);
BENCHMARK(BM_AStarFreshAnswer)->Arg(kOpen)->Arg(kWalls)->Arg(kWalledGoal);
BENCHMARK(BM_AStarRepeat)->Arg(kOpen)->Arg(kWalls)->Arg(kWalledGoal);
BENCHMARK(BM_AStar_baseline)->Arg(kOpen)->Arg(kWalls)->Arg(kWalledGoal);

}  // namespace

BENCHMARK_MAIN();
