// Path validity, length and walking position, and the choice of a way to a
// building around or through walls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/battle.h"
#include "data/settings.h"
#include "support/battle_fixtures.h"

using namespace BattleFixtures;
using Data::BuildingID;
using P = Battle::Point;
using V2 = Battle::BattleVector2;

namespace {

constexpr float kSqrt2 = 1.41421356f;

Data::DateTime SomeTime() { return Data::DateTime::FromUnixMilliseconds(0); }

// A battle over the given buildings with idle units (priority none) standing on
// battle cells; returns nothing, the units are battle._units[0..].
void Prepare(Battle& battle, const std::vector<Data::Building>& buildings, const std::vector<P>& unitCells,
             Data::UnitMoveType movement = Data::UnitMoveType::ground) {
  ASSERT_TRUE(battle.Initialize(ToBattle(buildings), SomeTime()));
  for (const P& c : unitCells) {
    Data::Unit u = MakeUnit(Data::UnitID::barbarian, 100, Data::TargetPriority::none);
    u.movement = movement;
    ASSERT_TRUE(battle.AddUnit(u, c.X - Data::battleGridOffset, c.Y - Data::battleGridOffset));
  }
  battle.ExecuteFrame();
}

// A column of 1x1 walls at x from y0 to y1.
void AddWallColumn(std::vector<Data::Building>& out, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) out.push_back(MakeBuilding(BuildingID::wall, x, y, 1, 1));
}

std::vector<P> Line(P from, P to) {
  std::vector<P> out;
  const int steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
  for (int i = 0; i <= steps; ++i) {
    out.push_back(
        {from.X + (to.X - from.X) * i / std::max(steps, 1), from.Y + (to.Y - from.Y) * i / std::max(steps, 1)});
  }
  return out;
}

}  // namespace

TEST(PathValues, IsValidNeedsBothEnds) {
  const std::vector<P> path{{1, 1}, {2, 2}, {3, 3}};
  EXPECT_TRUE(Battle::Path::IsValid(path, {1, 1}, {3, 3}));
  EXPECT_FALSE(Battle::Path::IsValid(path, {0, 0}, {3, 3}));  // ends at the goal, starts elsewhere
  EXPECT_FALSE(Battle::Path::IsValid(path, {1, 1}, {4, 4}));  // starts at the start, ends elsewhere
  EXPECT_FALSE(Battle::Path::IsValid(std::vector<P>{}, {1, 1}, {1, 1}));
  EXPECT_TRUE(Battle::Path::IsValid(std::vector<P>{{5, 5}}, {5, 5}, {5, 5}));
}

TEST(PathValues, LengthSumsCellDistances) {
  EXPECT_EQ(Battle::GetPathLength({}, true), 0.0f);
  EXPECT_EQ(Battle::GetPathLength({{4, 4}}, true), 0.0f);
  EXPECT_EQ(Battle::GetPathLength({{0, 0}, {1, 0}, {2, 0}}, true), 2.0f);
  EXPECT_EQ(Battle::GetPathLength({{0, 0}, {1, 1}, {2, 1}}, false), std::sqrt(2.0f) + 1.0f);
}

struct PositionCase {
  const char* name;
  std::vector<P> path;
  float t;
  V2 expected;
};

class PathPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PathPositionTest, PositionAfterWalkingAShare) {
  const PositionCase& c = GetParam();
  const V2 got = Battle::GetPathPosition(c.path, c.t);
  EXPECT_EQ(got.x, c.expected.x);
  EXPECT_EQ(got.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, PathPositionTest,
    ::testing::Values(PositionCase{"StartAtZero", {{3, 4}, {4, 4}, {5, 4}}, 0.0f, {3.5f, 4.5f}},
                      PositionCase{"EndAtOne", {{3, 4}, {4, 4}, {5, 4}}, 1.0f, {5.5f, 4.5f}},
                      PositionCase{"MiddleOfThreeCells", {{3, 4}, {4, 4}, {5, 4}}, 0.5f, {4.5f, 4.5f}},
                      PositionCase{"QuarterWay", {{3, 4}, {4, 4}, {5, 4}}, 0.25f, {4.0f, 4.5f}},
                      PositionCase{"ClampedBelow", {{3, 4}, {4, 4}}, -3.0f, {3.5f, 4.5f}},
                      PositionCase{"ClampedAbove", {{3, 4}, {4, 4}}, 7.0f, {4.5f, 4.5f}},
                      PositionCase{"NotANumberGivesFirstCell", {{3, 4}, {4, 4}}, std::nanf(""), {3.5f, 4.5f}},
                      PositionCase{"OneCell", {{9, 9}}, 0.7f, {9.5f, 9.5f}},
                      PositionCase{"EmptyNeverIndexes", {}, 0.5f, {0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathValues, PositionOnADiagonalPathIsExact) {
  // Length 1 + sqrt2; a share of 1 / (1 + sqrt2) is exactly the corner cell.
  const std::vector<P> path{{0, 0}, {1, 0}, {2, 1}};
  const float length = 1.0f + std::sqrt(2.0f);
  const float t = 1.0f / length;
  const V2 got = Battle::GetPathPosition(path, t);
  const float p1 = 1.0f / length;
  const float f = (t - 0.0f) / (p1 - 0.0f);
  EXPECT_EQ(got.x, 0.5f + (1.5f - 0.5f) * f);
  EXPECT_EQ(got.y, 0.5f);
}

// ---- the way to a building ----

TEST(PathToBuilding, OpenGroundTakesTheNearestCornerAroundWithoutWalls) {
  // Cannon 3x3 at (20, 20): corners (20,20) (20,22) (22,20) (22,22). Unit on (10, 20),
  // level with the first corner: its straight row of 10 cells is the shortest way.
  Battle battle;
  Prepare(battle, {MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)}, {{10, 20}});
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_EQ(choice.target, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, Line({10, 20}, {20, 20}));
  EXPECT_EQ(choice.path->length, 10.0f);
  EXPECT_TRUE(choice.path->blocks.empty());
  EXPECT_EQ(battle._units[0].mainTarget, -1);
}

TEST(PathToBuilding, WallsWithNoWayAroundAreBrokenThroughAtTheNearestWall) {
  // A full column of walls at x = 15 leaves no way around. The through path from the
  // first corner crosses (15, 20); the unit walks up to (14, 20) and the wall there
  // becomes its target, with the cannon behind it as the main target.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)};
  AddWallColumn(base, 15, 0, 48);
  Battle battle;
  Prepare(battle, base, {{10, 20}});
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_TRUE(choice.path.has_value());
  const int wallIndex = 1 + 20;  // the wall of row 20
  EXPECT_EQ(choice.target, wallIndex);
  EXPECT_EQ(choice.path->points, Line({10, 20}, {14, 20}));
  ASSERT_EQ(choice.path->blocks.size(), 1u);
  EXPECT_EQ(choice.path->blocks[0].position, (Battle::BattleVector2Int{15, 20}));
  // The length stays the whole way's, so the unit covers the short path slowly.
  EXPECT_EQ(choice.path->length, 10.0f);
  EXPECT_EQ(battle._units[0].mainTarget, 0);
}

TEST(PathToBuilding, DestroyedWallsNoLongerCount) {
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)};
  AddWallColumn(base, 15, 0, 48);
  Battle battle;
  Prepare(battle, base, {{10, 20}});
  battle._buildings[1 + 20].TakeDamage(1000.0f, battle);  // opens (15, 20)
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  EXPECT_EQ(choice.target, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, Line({10, 20}, {20, 20}));
  EXPECT_TRUE(choice.path->blocks.empty());
}

// The exchange rate: an around path of cost c = floor(length / 15) loses to a
// shorter through path crossing at most c live walls.
class WallCostTest : public ::testing::TestWithParam<int> {};

TEST_P(WallCostTest, ThroughWinsUpToTheAroundPathsCost) {
  const int thickness = GetParam();
  // Walls in columns 14.. of rows 8..32 between the unit on (8, 20) and the cannon at
  // (24, 20): the way around is 33.8 to 35.8 long, a cost of 2 walls.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 24, 20, 3, 3)};
  for (int t = 0; t < thickness; ++t) AddWallColumn(base, 14 + t, 8, 32);
  Battle battle;
  Prepare(battle, base, {{8, 20}});

  Battle::Path around;
  ASSERT_TRUE(around.Create(*battle.search, {24, 20}, {8, 20}));
  const float aroundLength = Battle::GetPathLength(around.points, true);
  ASSERT_EQ(static_cast<int>(std::floor(aroundLength / 15.0f)), 2) << aroundLength;
  // Once a through path wins, the best length becomes that corner's around length,
  // so each later corner's through path (shorter than that, crossing no more walls)
  // wins in turn: the last corner (26, 22) decides.
  Battle::Path through;
  ASSERT_TRUE(through.Create(*battle.unlimitedSearch, {26, 22}, {8, 20}));

  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_TRUE(choice.path.has_value());
  if (thickness <= 2) {
    EXPECT_EQ(static_cast<int>(choice.path->blocks.size()), thickness);
    EXPECT_EQ(battle._buildings[static_cast<std::size_t>(choice.target)].building.id, BuildingID::wall);
    EXPECT_EQ(battle._buildings[static_cast<std::size_t>(choice.target)].building.x, 14);
    EXPECT_EQ(battle._units[0].mainTarget, 0);
    EXPECT_EQ(choice.path->points.front(), (P{8, 20}));
    EXPECT_EQ(choice.path->points.back().X, 13);  // the cell before the first wall
    // The length of the uncut through-walls path: 16 + 2 sqrt 2.
    EXPECT_EQ(choice.path->length, Battle::GetPathLength(through.points, true));
  } else {
    EXPECT_EQ(choice.target, 0);
    EXPECT_TRUE(choice.path->blocks.empty());
    EXPECT_EQ(battle._units[0].mainTarget, -1);
    EXPECT_EQ(choice.path->points.back().X >= 24, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Thickness, WallCostTest, ::testing::Values(1, 2, 3));

struct TieCase {
  P unit;
  P chosen;  // the earlier of the corners whose paths are equally long
  P later;
};

class CornerTieTest : public ::testing::TestWithParam<TieCase> {};

TEST_P(CornerTieTest, EqualLengthsKeepTheEarlierCorner) {
  // A 2 by 7 storage at (20, 20) blocks no cell, so around and through paths are the
  // same; corners in order (20,20) (20,26) (21,20) (21,26).
  const TieCase c = GetParam();
  Battle battle;
  Prepare(battle, {MakeBuilding(BuildingID::goldstorage, 20, 20, 2, 7)}, {c.unit});
  Battle::Path chosen;
  Battle::Path later;
  ASSERT_TRUE(chosen.Create(*battle.search, {c.chosen.X, c.chosen.Y}, {c.unit.X, c.unit.Y}));
  ASSERT_TRUE(later.Create(*battle.search, {c.later.X, c.later.Y}, {c.unit.X, c.unit.Y}));
  ASSERT_EQ(Battle::GetPathLength(chosen.points, true), Battle::GetPathLength(later.points, true));
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points.front(), c.unit);
  EXPECT_EQ(choice.path->points.back(), c.chosen);
  EXPECT_EQ(choice.path->length, Battle::GetPathLength(chosen.points, true));
}

// Positions where the search gives the two nearest corners the same length
// (9.24264 and 3.41421).
INSTANTIATE_TEST_SUITE_P(Positions, CornerTieTest,
                         ::testing::Values(TieCase{{12, 23}, {20, 20}, {20, 26}},
                                           TieCase{{22, 23}, {21, 20}, {21, 26}}));

TEST(PathToBuilding, WallsDecorationsAndObstaclesGetNoPath) {
  Battle battle;
  Prepare(battle,
          {MakeBuilding(BuildingID::wall, 20, 20, 1, 1), MakeBuilding(BuildingID::decoration, 24, 24, 2, 2),
           MakeBuilding(BuildingID::obstacle, 28, 28, 2, 2)},
          {{10, 10}});
  for (int b = 0; b < 3; ++b) {
    const Battle::PathChoice choice = battle.GetPathToBuilding(b, 0);
    EXPECT_EQ(choice.target, -1);
    EXPECT_FALSE(choice.path.has_value());
  }
}

TEST(PathToBuilding, FlyersGoStraightOverWalls) {
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)};
  AddWallColumn(base, 15, 0, 48);
  Battle battle;
  Prepare(battle, base, {{10, 20}}, Data::UnitMoveType::fly);
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  EXPECT_EQ(choice.target, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, Line({10, 20}, {20, 20}));
  EXPECT_EQ(choice.path->length, 10.0f);
  EXPECT_EQ(battle._units[0].mainTarget, -1);
}

TEST(PathToBuilding, FlyerSkipsCornersInTheFarMargin) {
  // Corners in battle columns or rows 45 and beyond are skipped for flyers: a building
  // whose corners all lie there cannot be reached, and the flyer keeps no target.
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::goldmine, 45, 45, 2, 2)}), SomeTime()));
  Data::Unit flyer = MakeUnit(Data::UnitID::balloon, 100, Data::TargetPriority::all);
  flyer.movement = Data::UnitMoveType::fly;
  ASSERT_TRUE(battle.AddUnit(flyer, 30, 30));
  for (int frame = 0; frame < 20; ++frame) battle.ExecuteFrame();
  EXPECT_EQ(battle._units[0].target, -1);
  EXPECT_EQ(battle._units[0].position, (V2{32.5f, 32.5f}));
  EXPECT_EQ(battle.GetPathToBuilding(0, 0).target, -1);
  // A ground unit checks every corner and walks there.
  ASSERT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 100, Data::TargetPriority::none), 30, 30));
  battle.ExecuteFrame();
  const Battle::PathChoice ground = battle.GetPathToBuilding(0, 1);
  EXPECT_EQ(ground.target, 0);
  ASSERT_TRUE(ground.path.has_value());
  EXPECT_EQ(ground.path->points.back(), (P{45, 45}));
}

TEST(PathToBuilding, CornersOutsideTheGridAreSkippedForGroundUnits) {
  // The building reaches past the grid's edge; only its corners inside are tried.
  Battle battle;
  Prepare(battle, {MakeBuilding(BuildingID::goldmine, 47, 47, 4, 4)}, {{40, 47}});
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  EXPECT_EQ(choice.target, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points.back(), (P{47, 47}));
}

TEST(PathToBuilding, UnitStandingOnTheWallKeepsItsOwnCell) {
  // A ground unit put onto a wall cell (AddUnit allows it; only CanAddUnit refuses):
  // cutting at that wall would leave nothing, so the path is its own cell.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)};
  AddWallColumn(base, 15, 0, 48);
  Battle battle;
  Prepare(battle, base, {{15, 20}});
  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, (std::vector<P>{{15, 20}}));
  EXPECT_EQ(choice.target, 1 + 20);
  EXPECT_EQ(battle._units[0].mainTarget, 0);
}

// ---- walls for wall-priority units ----

namespace {

// A cannon at (30, 19) inside a closed ring of walls (x 28..34, y 17..23).
std::vector<Data::Building> RingedCannon() {
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 30, 19, 3, 3)};
  for (int x = 28; x <= 34; ++x) {
    base.push_back(MakeBuilding(BuildingID::wall, x, 17, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, x, 23, 1, 1));
  }
  for (int y = 18; y <= 22; ++y) {
    base.push_back(MakeBuilding(BuildingID::wall, 28, y, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, 34, y, 1, 1));
  }
  return base;
}

int WallAt(const Battle& battle, int x, int y) {
  for (std::size_t i = 0; i < battle._buildings.size(); ++i) {
    const Data::Building& r = battle._buildings[i].building;
    if (r.id == BuildingID::wall && r.x == x && r.y == y) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

TEST(PathToWall, EnclosedBuildingGivesTheFirstWallOnTheWay) {
  // Unit on (20, 19), level with the cannon's origin (30, 19): the straight way meets
  // the ring at (28, 19); the path stops on (27, 19) and its length is recomputed.
  Battle battle;
  Prepare(battle, RingedCannon(), {{20, 19}});
  Battle::TargetMap targets{{0, 10.0f}};
  const Battle::PathChoice choice = battle.GetPathToWall(0, targets);
  EXPECT_EQ(choice.target, WallAt(battle, 28, 19));
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, Line({20, 19}, {27, 19}));
  EXPECT_EQ(choice.path->length, 7.0f);
  EXPECT_EQ(battle._units[0].mainTarget, -1);  // not changed here
}

TEST(PathToWall, ReachableCandidatesAreSkipped) {
  std::vector<Data::Building> base = RingedCannon();
  base.push_back(MakeBuilding(BuildingID::goldmine, 22, 30, 2, 2));  // open ground
  Battle battle;
  Prepare(battle, base, {{20, 19}});
  const int mine = static_cast<int>(base.size()) - 1;
  Battle::TargetMap targets{{0, 11.0f}, {mine, 9.0f}};  // the mine first by distance
  const Battle::PathChoice choice = battle.GetPathToWall(0, targets);
  EXPECT_EQ(choice.target, WallAt(battle, 28, 19));
}

TEST(PathToWall, StopsAtTheFirstUnreachableCandidateEvenWithoutWalls) {
  // A builder's hut at (24, 19) boxed in by decorations cannot be reached on the
  // blocked grid, but its way holds no live wall: the search stops there, although
  // the ringed cannon behind it would have given a wall.
  std::vector<Data::Building> base = RingedCannon();
  const int hut = static_cast<int>(base.size());
  base.push_back(MakeBuilding(BuildingID::buildershut, 24, 19, 1, 1));
  for (const P d : {P{23, 19}, P{25, 19}, P{24, 18}, P{24, 20}}) {
    base.push_back(MakeBuilding(BuildingID::decoration, d.X, d.Y, 1, 1));
  }
  Battle battle;
  Prepare(battle, base, {{20, 19}});
  Battle::TargetMap targets{{0, 11.0f}, {hut, 4.0f}};
  const Battle::PathChoice choice = battle.GetPathToWall(0, targets);
  EXPECT_EQ(choice.target, -1);
  EXPECT_FALSE(choice.path.has_value());
}

TEST(PathToWall, EqualDistancesKeepTheMapOrder) {
  // Two ringed cannons at the same distance: the first listed is tried first.
  std::vector<Data::Building> base = RingedCannon();
  const int second = static_cast<int>(base.size());
  base.push_back(MakeBuilding(BuildingID::cannon, 30, 35, 3, 3));
  for (int x = 28; x <= 34; ++x) {
    base.push_back(MakeBuilding(BuildingID::wall, x, 33, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, x, 39, 1, 1));
  }
  for (int y = 34; y <= 38; ++y) {
    base.push_back(MakeBuilding(BuildingID::wall, 28, y, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, 34, y, 1, 1));
  }
  Battle battle;
  Prepare(battle, base, {{20, 27}});
  Battle::TargetMap secondFirst{{second, 5.0f}, {0, 5.0f}};
  const Battle::PathChoice a = battle.GetPathToWall(0, secondFirst);
  Battle::TargetMap firstFirst{{0, 5.0f}, {second, 5.0f}};
  const Battle::PathChoice b = battle.GetPathToWall(0, firstFirst);
  ASSERT_GE(a.target, 0);
  ASSERT_GE(b.target, 0);
  EXPECT_GE(battle._buildings[static_cast<std::size_t>(a.target)].building.y, 33);
  EXPECT_LE(battle._buildings[static_cast<std::size_t>(b.target)].building.y, 23);
}

TEST(PathToWall, UnitOverTheWallKeepsItsOwnCell) {
  Battle battle;
  Prepare(battle, RingedCannon(), {{28, 19}}, Data::UnitMoveType::fly);
  Battle::TargetMap targets{{0, 3.0f}};
  const Battle::PathChoice choice = battle.GetPathToWall(0, targets);
  EXPECT_EQ(choice.target, WallAt(battle, 28, 19));
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.path->points, (std::vector<P>{{28, 19}}));
  EXPECT_EQ(choice.path->length, 0.0f);
}
