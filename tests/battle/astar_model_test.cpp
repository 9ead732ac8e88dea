// The fast search against a plain, literal model of the same rules (pointer cells, a full reset of
// every cell, the estimate computed by the general formula) on many random grids. Any shortcut in
// the fast one (generation stamps, flat offsets, precomputed estimates) that changes a single
// answer shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/astar.h"

namespace {

using AStarPathfinding::AStarSearch;
using AStarPathfinding::Cell;
using AStarPathfinding::Grid;
using AStarPathfinding::PathingConstants;
using AStarPathfinding::Vector2Int;

class ModelSearch {
 public:
  struct Node {
    bool blocked = false, closed = false;
    double f = 0, g = 0, h = 0;
    Vector2Int location;
    Node* parent = nullptr;
    int queueIndex = 0;
  };

  ModelSearch(int w, int h) : w_(w), h_(h), nodes_(static_cast<size_t>(w * h)), heap_(static_cast<size_t>(w * h + 1)) {
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) At(x, y).location = {x, y};
  }
  Node& At(int x, int y) { return nodes_[static_cast<size_t>(x * h_ + y)]; }

  std::vector<Vector2Int> Find(Vector2Int start, Vector2Int goal, std::vector<double>* gs, std::vector<double>* fs) {
    for (Node& n : nodes_) {
      n.parent = nullptr;
      n.closed = false;
      n.f = n.g = n.h = 0;
    }
    for (int i = 1; i <= count_; ++i) heap_[static_cast<size_t>(i)] = nullptr;
    count_ = 0;
    Enqueue(&At(start.X, start.Y), 0);
    Node* current = nullptr;
    while (count_ > 0) {
      current = Dequeue();
      current->closed = true;
      if (current->location == goal) break;
      const double g = current->g + 1;
      bool flag = false;
      for (int i = 0; i < 8; ++i) {
        const int nx = current->location.X + PathingConstants::Directions[static_cast<size_t>(i)].X;
        const int ny = current->location.Y + PathingConstants::Directions[static_cast<size_t>(i)].Y;
        if (ny >= h_ || nx >= w_ || nx < 0 || ny < 0) continue;
        Node* n = &At(nx, ny);
        if (n->blocked) {
          if (i < 4) flag = true;
          continue;
        }
        if (i >= 4 && flag) continue;
        if (n->closed) continue;
        if (heap_[static_cast<size_t>(n->queueIndex)] == n) {
          if (n->f > g + n->h) {
            n->parent = current;
            n->f = g + n->h;
            n->g = g;
          }
        } else {
          n->g = g;
          const int dx = std::abs(n->location.X - current->location.X);
          const int dy = std::abs(n->location.Y - current->location.Y);
          n->h = static_cast<double>(dx + dy) + static_cast<double>(dx < dy ? dx : dy) * -0.5857864376269049;
          n->parent = current;
          n->f = n->g + n->h;
          Enqueue(n, n->f);
        }
      }
    }
    std::vector<Vector2Int> out;
    gs->clear();
    fs->clear();
    for (Node* n = current; n != nullptr; n = n->parent) {
      out.insert(out.begin(), n->location);
      gs->insert(gs->begin(), n->g);
      fs->insert(fs->begin(), n->f);
    }
    return out;
  }

 private:
  void Enqueue(Node* n, double priority) {
    n->f = priority;
    heap_[static_cast<size_t>(++count_)] = n;
    n->queueIndex = count_;
    int i = count_;
    while (i > 1 && heap_[static_cast<size_t>(i / 2)]->f > n->f) {
      heap_[static_cast<size_t>(i)] = heap_[static_cast<size_t>(i / 2)];
      heap_[static_cast<size_t>(i)]->queueIndex = i;
      i /= 2;
    }
    heap_[static_cast<size_t>(i)] = n;
    n->queueIndex = i;
  }
  Node* Dequeue() {
    Node* top = heap_[1];
    if (count_ == 1) {
      heap_[1] = nullptr;
      count_ = 0;
      return top;
    }
    Node* n = heap_[static_cast<size_t>(count_)];
    heap_[static_cast<size_t>(count_)] = nullptr;
    --count_;
    int i = 1;
    for (;;) {
      const int l = 2 * i, r = 2 * i + 1;
      if (l > count_) break;
      Node* L = heap_[static_cast<size_t>(l)];
      int up;
      if (L->f < n->f) {
        if (r > count_) {
          up = l;
        } else {
          Node* R = heap_[static_cast<size_t>(r)];
          up = L->f < R->f ? l : r;
        }
      } else {
        if (r > count_ || !(heap_[static_cast<size_t>(r)]->f < n->f)) break;
        up = r;
      }
      heap_[static_cast<size_t>(i)] = heap_[static_cast<size_t>(up)];
      heap_[static_cast<size_t>(i)]->queueIndex = i;
      i = up;
      if (up == l && r > count_) break;
    }
    heap_[static_cast<size_t>(i)] = n;
    n->queueIndex = i;
    return top;
  }

  int w_, h_;
  std::vector<Node> nodes_;
  std::vector<Node*> heap_;
  int count_ = 0;
};

// Small deterministic generator, so that a failure can be reproduced.
struct Lcg {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

struct Shape {
  int width, height, blockedPercent;
};

class AgainstModel : public ::testing::TestWithParam<Shape> {};

TEST_P(AgainstModel, SameChainsAndCosts) {
  const Shape shape = GetParam();
  Lcg rng{static_cast<uint64_t>(shape.width * 1000 + shape.height * 10 + shape.blockedPercent)};
  Grid grid(shape.width, shape.height);
  ModelSearch model(shape.width, shape.height);
  AStarSearch search(grid);
  std::vector<double> modelG, modelF;
  for (int layout = 0; layout < 8; ++layout) {
    for (int x = 0; x < shape.width; ++x) {
      for (int y = 0; y < shape.height; ++y) {
        const bool blocked = rng.Below(100) < shape.blockedPercent;
        grid(x, y).Blocked = blocked;
        model.At(x, y).blocked = blocked;
      }
    }
    // Half the trips come from a small pool, so that answers kept from earlier searches are handed
    // out again, before and after cells change.
    std::vector<std::pair<Vector2Int, Vector2Int>> pool;
    for (int i = 0; i < 4; ++i) {
      pool.push_back(
          {{rng.Below(shape.width), rng.Below(shape.height)}, {rng.Below(shape.width), rng.Below(shape.height)}});
    }
    for (int trip = 0; trip < 60; ++trip) {
      Vector2Int a{rng.Below(shape.width), rng.Below(shape.height)};
      Vector2Int b{rng.Below(shape.width), rng.Below(shape.height)};
      if (trip % 2 == 1) std::tie(a, b) = pool[static_cast<size_t>(rng.Below(4))];
      const std::vector<Vector2Int> expected = model.Find(a, b, &modelG, &modelF);
      const std::vector<Cell> got = search.Find(a, b);
      ASSERT_EQ(got.size(), expected.size()) << "layout " << layout << " trip " << trip;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].Location, expected[i]) << "layout " << layout << " trip " << trip << " cell " << i;
        ASSERT_EQ(got[i].G, modelG[i]);
        ASSERT_EQ(got[i].F, modelF[i]);  // the estimate, bit for bit
      }
      // Walls fall during a battle: unblock a cell now and then between searches.
      if (trip % 13 == 0) {
        const int x = rng.Below(shape.width), y = rng.Below(shape.height);
        grid(x, y).Blocked = false;
        model.At(x, y).blocked = false;
      }
    }
  }
}

// Kept answers are handed out again only while the grid is unchanged.
TEST(AStarSearchMemory, RepeatsAreAnsweredFromMemoryUntilACellChanges) {
  Grid grid(20, 20);
  for (int y = 0; y < 19; ++y) grid(10, y).Blocked = true;
  AStarSearch search(grid);
  const std::vector<Cell> around = search.Find({2, 2}, {17, 2});
  EXPECT_EQ(search.Find({2, 2}, {17, 2}).size(), around.size());
  EXPECT_EQ(search.MemoryHits(), 1u);
  grid(10, 2).Blocked = false;  // a wall falls
  const std::vector<Cell> through = search.Find({2, 2}, {17, 2});
  EXPECT_EQ(search.MemoryHits(), 1u);
  EXPECT_LT(through.size(), around.size());
  search.SetMemorySize(0);
  EXPECT_EQ(search.Find({2, 2}, {17, 2}).size(), through.size());
  EXPECT_EQ(search.MemoryHits(), 1u);
  EXPECT_EQ(search.Searches(), 4u);
}

// Kept answers against the model while cells are blocked and freed between trips: an answer is
// handed out again only while no flag its search read has changed, so it is always the fresh one.
TEST(AStarSearchMemory, KeptAnswersMatchTheModelWhileCellsFlipBothWays) {
  Lcg rng{77};
  Grid grid(49, 49);
  ModelSearch model(49, 49);
  AStarSearch search(grid);
  std::vector<double> modelG, modelF;
  for (int x = 0; x < 49; ++x) {
    for (int y = 0; y < 49; ++y) {
      const bool blocked = rng.Below(100) < 25;
      grid(x, y).Blocked = blocked;
      model.At(x, y).blocked = blocked;
    }
  }
  std::vector<std::pair<Vector2Int, Vector2Int>> pool;
  for (int i = 0; i < 12; ++i) pool.push_back({{rng.Below(49), rng.Below(49)}, {rng.Below(49), rng.Below(49)}});
  for (int trip = 0; trip < 600; ++trip) {
    const auto [a, b] = pool[static_cast<size_t>(rng.Below(12))];
    const std::vector<Vector2Int> expected = model.Find(a, b, &modelG, &modelF);
    std::vector<Vector2Int> got;
    search.FindLocations(a, b, got);
    ASSERT_EQ(got, expected) << "trip " << trip;
    if (trip % 5 == 0) {
      // Flips near the pool's trips, so that some kept answers read them and some do not.
      const auto [c, d] = pool[static_cast<size_t>(rng.Below(12))];
      const int x = std::clamp(c.X + rng.Below(9) - 4, 0, 48), y = std::clamp(c.Y + rng.Below(9) - 4, 0, 48);
      (void)d;
      const bool blocked = !model.At(x, y).blocked;
      grid(x, y).Blocked = blocked;
      model.At(x, y).blocked = blocked;
    }
  }
  EXPECT_GT(search.MemoryHits(), 100u);
  EXPECT_LT(search.MemoryHits(), search.Searches());
}

// A full memory makes room by dropping the search used longest ago; answers stay the fresh ones.
TEST(AStarSearchMemory, AFullMemoryDropsTheSearchUsedLongestAgo) {
  Grid grid(30, 30);
  for (int y = 0; y < 25; ++y) grid(15, y).Blocked = true;
  AStarSearch search(grid);
  AStarSearch fresh(grid);
  fresh.SetMemorySize(0);
  search.SetMemorySize(4);
  std::vector<Vector2Int> got, expected;
  for (int i = 0; i < 6; ++i) search.FindLocations({i, 0}, {29, 3}, got);  // starts 0 and 1 dropped
  EXPECT_EQ(search.MemoryHits(), 0u);
  search.FindLocations({5, 0}, {20, 10}, got);  // kept: goes on to a new goal
  fresh.FindLocations({5, 0}, {20, 10}, expected);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(search.MemoryHits(), 1u);
  search.FindLocations({0, 0}, {29, 3}, got);
  fresh.FindLocations({0, 0}, {29, 3}, expected);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(search.MemoryHits(), 1u);
}

// A kept search that stopped at one goal goes on to farther ones, and answers nearer ones and
// unreachable ones, exactly as fresh searches do.
TEST(AStarSearchMemory, AKeptSearchGoesOnFromWhereItStopped) {
  Lcg rng{5};
  Grid grid(49, 49);
  for (int x = 0; x < 49; ++x)
    for (int y = 0; y < 49; ++y) grid(x, y).Blocked = rng.Below(100) < 30;
  AStarSearch search(grid);
  AStarSearch fresh(grid);
  fresh.SetMemorySize(0);
  std::vector<Vector2Int> got, expected;
  for (int trip = 0; trip < 300; ++trip) {
    const Vector2Int start{rng.Below(3) * 20, 24};
    const Vector2Int goal{rng.Below(49), rng.Below(49)};
    search.FindLocations(start, goal, got);
    fresh.FindLocations(start, goal, expected);
    ASSERT_EQ(got, expected) << "trip " << trip;
  }
  EXPECT_GT(search.MemoryHits(), 250u);
}

INSTANTIATE_TEST_SUITE_P(Grids, AgainstModel,
                         ::testing::Values(Shape{49, 49, 0}, Shape{49, 49, 10}, Shape{49, 49, 25}, Shape{49, 49, 40},
                                           Shape{12, 30, 20}, Shape{30, 7, 30}, Shape{1, 1, 0}, Shape{2, 2, 50}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                  std::to_string(info.param.blockedPercent) + "pct";
                         });

}  // namespace
