// The path finder's answers on known grids. Paths are written as lists of (x, y) in walking order.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "battle/astar.h"

namespace AStarPathfinding {
void PrintTo(Vector2Int v, std::ostream* os) { *os << v.ToString(); }
}  // namespace AStarPathfinding

namespace {

using AStarPathfinding::AStarSearch;
using AStarPathfinding::Cell;
using AStarPathfinding::Grid;
using AStarPathfinding::Vector2Int;

using Path = std::vector<Vector2Int>;

Path Locations(const std::vector<Cell>& cells) {
  Path out;
  for (const Cell& c : cells) out.push_back(c.Location);
  return out;
}

std::string Show(const Path& path) {
  std::string s;
  for (const Vector2Int& v : path) s += v.ToString();
  return s;
}

// A grid drawn as text, row y = 0 first; '#' is blocked.
void Draw(Grid& grid, const std::vector<std::string>& rows) {
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      grid(static_cast<int32_t>(x), static_cast<int32_t>(y)).Blocked = rows[y][x] == '#';
    }
  }
}

struct Case {
  const char* name;
  std::vector<Vector2Int> blocked;
  Vector2Int start;
  Vector2Int goal;
  Path expected;
  double goalG;  // steps
  double goalF;  // steps + the length of the last step
};

constexpr double kDiagonal = 1.4142135623730951;

class OnBattleGrid : public ::testing::TestWithParam<Case> {};

TEST_P(OnBattleGrid, FindsTheExactChain) {
  const Case& c = GetParam();
  Grid grid(49, 49);
  for (Vector2Int b : c.blocked) grid[b].Blocked = true;
  AStarSearch search(grid);
  const std::vector<Cell> cells = search.Find(c.start, c.goal);
  EXPECT_EQ(Show(Locations(cells)), Show(c.expected));
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.back().G, c.goalG);
  EXPECT_EQ(cells.back().F, c.goalF);
  EXPECT_TRUE(cells.back().Closed);
}

std::vector<Vector2Int> Ring(Vector2Int centre) {
  std::vector<Vector2Int> out;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) out.push_back({centre.X + dx, centre.Y + dy});
  return out;
}

Path Column(int x, int y0, int y1) {
  Path p;
  for (int y = y0; y <= y1; ++y) p.push_back({x, y});
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, OnBattleGrid,
    ::testing::Values(
        Case{"Diagonal", {}, {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 3.0, 3.0 + kDiagonal},
        // Not goal-directed: the estimate only tells orthogonal from diagonal steps, so among the
        // four-step chains the direction order and the heap pick this bent one.
        Case{"Bent", {}, {10, 10}, {14, 11}, {{10, 10}, {11, 11}, {12, 12}, {13, 12}, {14, 11}}, 4.0, 4.0 + kDiagonal},
        Case{"Column", {}, {10, 10}, {10, 15}, Column(10, 10, 15), 5.0, 6.0},
        // (9,10) is the left neighbour of the start: no diagonal step from (10,10) at all.
        Case{"LeftBlocked",
             {{9, 10}},
             {10, 10},
             {12, 12},
             {{10, 10}, {11, 10}, {11, 11}, {12, 12}},
             3.0,
             3.0 + kDiagonal},
        Case{"StartIsGoal", {}, {7, 8}, {7, 8}, {{7, 8}}, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(AStarSearch, WalledInGoalEndsAtTheLastCellTaken) {
  Grid grid(49, 49);
  for (Vector2Int b : Ring({20, 20})) grid[b].Blocked = true;
  AStarSearch search(grid);
  const std::vector<Cell> path = search.Find({15, 15}, {20, 20});
  ASSERT_EQ(path.size(), 38u);
  EXPECT_EQ(path.front().Location, (Vector2Int{15, 15}));
  EXPECT_EQ(path.back().Location, (Vector2Int{48, 48}));
}

TEST(AStarSearch, HeuristicIsTheOctileLength) {
  Cell a(Vector2Int{5, 5});
  Cell b(Vector2Int{8, 6});
  EXPECT_EQ(AStarSearch::Heuristic(a, b), 3.414213562373095);
  EXPECT_EQ(AStarSearch::Heuristic(b, a), 3.414213562373095);
  EXPECT_EQ(AStarSearch::Heuristic(a, Cell(Vector2Int{5, 6})), 1.0);
  EXPECT_EQ(AStarSearch::Heuristic(a, Cell(Vector2Int{4, 4})), 1.4142135623730951);
  EXPECT_EQ(AStarSearch::Heuristic(a, a), 0.0);
}

// One blocked orthogonal neighbour forbids all four diagonal steps, on the far side too: with
// (4,5) blocked the way from (5,5) to (6,6) takes two steps.
TEST(AStarSearch, BlockedLeftNeighbourForbidsTheUpRightDiagonal) {
  Grid grid(49, 49);
  grid[{4, 5}].Blocked = true;
  AStarSearch search(grid);
  EXPECT_EQ(Show(Locations(search.Find({5, 5}, {6, 6}))), "[5,5][6,5][6,6]");
  grid[{4, 5}].Blocked = false;
  EXPECT_EQ(Show(Locations(search.Find({5, 5}, {6, 6}))), "[5,5][6,6]");
}

// 5 by 3, a wall in column 2 on rows 0 and 1:
//   y0  S . # . G
//   y1  . . # . .
//   y2  . . . . .
// Worked by hand: (1,0) and (1,1) touch the wall, so they step orthogonally only, and (1,2) is
// first reached diagonally from (0,1). (2,2) touches the wall too, so (3,2) follows; from there
// (4,1) is reached diagonally (F 6.414) and enters the heap before (3,1) could offer it, and the
// goal (4,0) is then first reached from (4,1).
TEST(AStarSearch, HandMadeWallDetour) {
  Grid grid(5, 3);
  Draw(grid, {"..#..", "..#..", "....."});
  AStarSearch search(grid);
  const std::vector<Cell> path = search.Find({0, 0}, {4, 0});
  EXPECT_EQ(Show(Locations(path)), "[0,0][0,1][1,2][2,2][3,2][4,1][4,0]");
  // Every step costs 1; the estimate stored is that of the last step.
  ASSERT_EQ(path.size(), 7u);
  for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i].G, static_cast<double>(i));
  EXPECT_EQ(path[1].H, 1.0);
  EXPECT_EQ(path[2].H, 1.4142135623730951);
  EXPECT_EQ(path[6].F, 7.0);
}

// 3 by 3 with the goal (2,2) blocked. Worked by hand: after (1,1) leaves the heap, (0,2) and
// (2,0) both have F 3 as the two children of the root, and the right one, (2,0), moves up;
// the flood then ends with (1,2) and, last, (2,1), reached from (1,0) diagonally.
TEST(AStarSearch, BlockedGoalEndsAtTheLastCellTaken) {
  Grid grid(3, 3);
  Draw(grid, {"...", "...", "..#"});
  AStarSearch search(grid);
  const std::vector<Cell> path = search.Find({0, 0}, {2, 2});
  EXPECT_EQ(Show(Locations(path)), "[0,0][1,0][2,1]");
  EXPECT_EQ(search.OpenCount(), 0);
}

// The start is never tested for Blocked: a unit may search out of the blocked centre of a 3 by 3
// building, and leave it diagonally since none of its orthogonal neighbours is blocked.
TEST(AStarSearch, StartInsideABlockedFootprintIsAllowed) {
  Grid grid(9, 9);
  Draw(grid, {".........", ".........", "..#......"});
  AStarSearch search(grid);
  EXPECT_EQ(Show(Locations(search.Find({2, 2}, {4, 4}))), "[2,2][3,3][4,4]");

  // Walled in on all four sides: nothing leaves the heap but the start.
  Draw(grid, {".........", ".###.....", ".###.....", ".###....."});
  EXPECT_EQ(Show(Locations(search.Find({2, 2}, {2, 6}))), "[2,2]");
}

TEST(AStarSearch, RepeatedSearchesGiveTheSameChain) {
  Grid grid(49, 49);
  for (int y = 5; y < 40; ++y) grid[{24, y}].Blocked = true;
  AStarSearch search(grid);
  const std::string first = Show(Locations(search.Find({3, 20}, {45, 22})));
  EXPECT_EQ(Show(Locations(search.Find({3, 20}, {45, 22}))), first);
  (void)search.Find({45, 45}, {0, 0});
  EXPECT_EQ(Show(Locations(search.Find({3, 20}, {45, 22}))), first);
}

TEST(AStarSearch, OutsideTheGridGivesNoAnswer) {
  Grid grid(49, 49);
  AStarSearch search(grid);
  const std::vector<Vector2Int> outside{{-1, 0}, {0, -1}, {49, 0}, {0, 49}, {std::numeric_limits<int32_t>::min(), 3}};
  for (Vector2Int v : outside) {
    EXPECT_TRUE(search.Find(v, {3, 3}).empty()) << v.ToString();
    EXPECT_TRUE(search.Find({3, 3}, v).empty()) << v.ToString();
  }
  EXPECT_EQ(search.Find({48, 48}, {48, 48}).size(), 1u);
}

// After a search the grid reads as the search left it; after a reset every cell reads as reset,
// keeping Blocked, Location and QueueIndex.
TEST(Grid, ResetKeepsBlockedLocationAndQueueIndex) {
  Grid grid(6, 6);
  grid[{3, 0}].Blocked = true;
  AStarSearch search(grid);
  (void)search.Find({0, 0}, {5, 5});
  const Cell& reached = grid[{1, 0}];
  EXPECT_TRUE(reached.Closed);
  EXPECT_EQ(reached.G, 1.0);
  EXPECT_EQ(reached.Parent, grid.GetNodeId({0, 0}));
  const int32_t queueIndex = grid[{5, 5}].QueueIndex;

  grid.Reset();
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) {
      const Cell& c = grid(x, y);
      EXPECT_EQ(c.Location, (Vector2Int{x, y}));
      EXPECT_FALSE(c.Closed);
      EXPECT_EQ(c.F, 0.0);
      EXPECT_EQ(c.G, 0.0);
      EXPECT_EQ(c.H, 0.0);
      EXPECT_EQ(c.Parent, Cell::kNone);
      EXPECT_EQ(c.Blocked, x == 3 && y == 0);
    }
  }
  EXPECT_EQ((grid[{5, 5}].QueueIndex), queueIndex);
}

TEST(Grid, SizeNodeIdAndTextForms) {
  Grid grid(49, 49);
  EXPECT_EQ(grid.Size(), (Vector2Int{49, 49}));
  EXPECT_EQ(grid.GetNodeId({0, 0}), 0);
  EXPECT_EQ(grid.GetNodeId({0, 5}), 5);
  EXPECT_EQ(grid.GetNodeId({2, 5}), 2 * 49 + 5);
  EXPECT_EQ((Vector2Int{3, -4}).ToString(), "[3,-4]");
  EXPECT_EQ((grid[{7, 9}].ToString()), "[7,9]");
  EXPECT_NE((Vector2Int{1, 2}), (Vector2Int{2, 1}));
  // Non-square grids number their cells column by column without collisions.
  Grid wide(7, 3);
  EXPECT_EQ(wide.GetNodeId({6, 2}), 20);
  EXPECT_EQ(&wide.Cells()[20], &wide(6, 2));
}

// The generation counter wraps after 2^32 resets; the searches around the wrap must not see
// stale state as current.
TEST(Grid, GenerationWrapLeavesNoStaleState) {
  Grid fresh(20, 20);
  Grid wrapped(20, 20);
  for (int y = 2; y < 18; ++y) {
    fresh(10, y).Blocked = true;
    wrapped(10, y).Blocked = true;
  }
  AStarSearch reference(fresh);
  AStarSearch search(wrapped);
  wrapped.SetGenerationForTest(std::numeric_limits<uint32_t>::max() - 2);
  const std::vector<std::pair<Vector2Int, Vector2Int>> trips{
      {{0, 0}, {19, 19}}, {{19, 0}, {0, 19}}, {{5, 9}, {15, 9}}, {{0, 0}, {19, 19}}, {{12, 3}, {1, 17}}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& [a, b] : trips) {
      EXPECT_EQ(Show(Locations(search.Find(a, b))), Show(Locations(reference.Find(a, b))))
          << "generation " << wrapped.Generation();
    }
  }
  EXPECT_LT(wrapped.Generation(), 100u);
}

}  // namespace
