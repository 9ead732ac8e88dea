// Set-up, deployment queues, the frame loop's accounting and the questions the
// screens ask of a battle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "data/settings.h"
#include "support/battle_fixtures.h"

using namespace BattleFixtures;
using Data::BuildingID;
using V2 = Battle::BattleVector2;

namespace {

// Runs a Battle through set-up, queued deployments, frames and damage, and checks its public state
// after each step. Initialize accepts the buildings once and marks blocked cells in grid. AddUnit
// and AddSpell only queue, and ExecuteFrame moves the queue into the live lists, so tests that
// need a unit run a frame first. Base cells given to those calls lie 2 below battle cells, which
// is why positions differ by 2 between the two views. Damage reaches the battle through
// TakeDamage, which updates shares, stars and cells and fires the callbacks. SomeTime is a fixed
// instant, so baseTime can be compared exactly.
Data::DateTime SomeTime() { return Data::DateTime::FromUnixMilliseconds(1'700'000'000'000); }

// ASSERT_TRUE only returns from this helper, so a refused set-up marks the test as failed but the
// caller carries on. No callbacks are passed; tests that need them call Initialize themselves.
void Init(Battle& battle, const std::vector<Data::Building>& records) {
  ASSERT_TRUE(battle.Initialize(ToBattle(records), SomeTime()));
}

}  // namespace

struct TileCase {
  // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* name;
  BuildingID id;
  int columns;
  int rows;
  // The order matters, because the test compares entry by entry: x is the outer loop and y the
  // inner one.
  std::vector<std::pair<int, int>> cells;  // blocked cells relative to the origin (10, 10)
};

class BlockedTilesTest : public ::testing::TestWithParam<TileCase> {};

// Checks the blocked cells twice: as the ordered blockedTiles list and as flags in grid.
TEST_P(BlockedTilesTest, FootprintBlocksTheCellsItShould) {
  const TileCase& c = GetParam();
  Battle battle;
  Init(battle, {MakeBuilding(c.id, 10, 10, c.columns, c.rows)});
  ASSERT_EQ(battle.blockedTiles.size(), c.cells.size());
  for (std::size_t i = 0; i < c.cells.size(); ++i) {
    EXPECT_EQ(battle.blockedTiles[i].position.x, 10 + c.cells[i].first) << i;
    EXPECT_EQ(battle.blockedTiles[i].position.y, 10 + c.cells[i].second) << i;
    // index is the building's position in the battle's list, and there is only one building here.
    EXPECT_EQ(battle.blockedTiles[i].index, 0);
    EXPECT_EQ(battle.blockedTiles[i].id, c.id);
    EXPECT_TRUE((*battle.grid)(10 + c.cells[i].first, 10 + c.cells[i].second).Blocked);
  }
  // Counting over the whole grid catches cells blocked beyond the expected ones, which the loop
  // above would miss. unlimitedGrid has to stay free even with the building in place.
  int blocked = 0;
  int unlimitedBlocked = 0;
  for (int x = 0; x < Battle::kGridWidth; ++x) {
    for (int y = 0; y < Battle::kGridWidth; ++y) {
      blocked += (*battle.grid)(x, y).Blocked ? 1 : 0;
      unlimitedBlocked += (*battle.unlimitedGrid)(x, y).Blocked ? 1 : 0;
    }
  }
  EXPECT_EQ(blocked, static_cast<int>(c.cells.size()));
  EXPECT_EQ(unlimitedBlocked, 0);
}

// In these cases a wall blocks its whole footprint, and so does a building one cell wide. Others
// leave their outer ring walkable: 4 by 3 keeps x offsets 1 to 2 and y offset 1, and 2 by 2 has no
// interior at all.
INSTANTIATE_TEST_SUITE_P(
    Footprints, BlockedTilesTest,
    ::testing::Values(TileCase{"TwoByTwoBlocksNothing", BuildingID::goldmine, 2, 2, {}},
                      TileCase{"ThreeByThreeBlocksItsCentre", BuildingID::cannon, 3, 3, {{1, 1}}},
                      TileCase{"OneByOneWall", BuildingID::wall, 1, 1, {{0, 0}}},
                      TileCase{"OneByThreeBlocksAll", BuildingID::armycamp, 1, 3, {{0, 0}, {0, 1}, {0, 2}}},
                      TileCase{"TwoByTwoWallIsSolid", BuildingID::wall, 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
                      TileCase{"FourByThreeInteriorXOuterYInner", BuildingID::townhall, 4, 3, {{1, 1}, {2, 1}}},
                      TileCase{"FourByFourInterior", BuildingID::townhall, 4, 4, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tiles follow the building list and are not sorted by cell. The cannon at (4, 4) contributes
// just its centre (5, 5), and the last wall, one by two, contributes two tiles with the same index
// 2.
TEST(BattleSetUp, TilesAreListedBuildingByBuildingInListOrder) {
  Battle battle;
  Init(battle, {MakeBuilding(BuildingID::wall, 20, 5, 1, 1), MakeBuilding(BuildingID::cannon, 4, 4, 3, 3),
                MakeBuilding(BuildingID::wall, 1, 1, 1, 2)});
  ASSERT_EQ(battle.blockedTiles.size(), 4u);
  const int expected[4][3] = {{20, 5, 0}, {5, 5, 1}, {1, 1, 2}, {1, 2, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(battle.blockedTiles[static_cast<std::size_t>(i)].position.x, expected[i][0]);
    EXPECT_EQ(battle.blockedTiles[static_cast<std::size_t>(i)].position.y, expected[i][1]);
    EXPECT_EQ(battle.blockedTiles[static_cast<std::size_t>(i)].index, expected[i][2]);
  }
}

// The centre is the origin plus half the size: 10 + 3 / 2 = 11.5 and 20 + 2 / 2 = 21. These
// values, like the share 0.125, are exact in binary, so plain equality works.
TEST(BattleSetUp, InitializeSetsHealthCentreShareAndResets) {
  Data::Building record = MakeBuilding(BuildingID::goldstorage, 10, 20, 3, 2, 400);
  record.percentage = 0.125;
  Battle battle;
  Init(battle, {record});
  const Battle::Building& b = battle._buildings[0];
  EXPECT_EQ(b.health, 400.0f);
  EXPECT_EQ(b.percentage, 0.125);
  EXPECT_EQ(b.target, -1);
  EXPECT_EQ(b.worldCenterPosition.x, 11.5f);
  EXPECT_EQ(b.worldCenterPosition.y, 21.0f);
  // 120 matches 2400 frames of about 0.05 each, the frame count at which CanBattleGoOn gives up.
  EXPECT_EQ(battle.duration, 120.0f);
  EXPECT_EQ(battle.frameCount, 0);
  EXPECT_EQ(battle.baseTime, SomeTime());
}

TEST(BattleSetUp, SecondInitializeIsRefused) {
  Battle battle;
  Init(battle, {MakeBuilding(BuildingID::cannon, 4, 4, 3, 3)});
  // The refusal has to come before anything is changed: the cannon and its single blocked tile
  // must survive the second call.
  EXPECT_FALSE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::wall, 1, 1, 1, 1)}), SomeTime()));
  EXPECT_EQ(battle._buildings.size(), 1u);
  EXPECT_EQ(battle.blockedTiles.size(), 1u);
  EXPECT_EQ(battle._buildings[0].building.id, BuildingID::cannon);
}

// A footprint may lie partly or wholly outside the grid, and only the cells inside are listed. The
// wall at x = -1, two wide, keeps (0, 3). For the last record origin plus size exceeds the int32
// range, so the clipping has to cope with ends that do not fit.
TEST(BattleSetUp, FootprintsOutsideTheGridAreClipped) {
  Battle battle;
  // The first's interior is (48, 48) and beyond; the second's reaches below 0; the third is far off.
  Init(battle, {MakeBuilding(BuildingID::townhall, 47, 47, 4, 4), MakeBuilding(BuildingID::wall, -1, 3, 2, 1),
                MakeBuilding(BuildingID::wall, 1000, -5000, 1, 1),
                MakeBuilding(BuildingID::wall, 2147483600, 2147483600, 100, 100)});
  ASSERT_EQ(battle.blockedTiles.size(), 2u);
  EXPECT_EQ(battle.blockedTiles[0].position, (Battle::BattleVector2Int{48, 48}));
  EXPECT_EQ(battle.blockedTiles[1].position, (Battle::BattleVector2Int{0, 3}));
  // Destroying them frees only what is inside.
  for (std::size_t i = 0; i < battle._buildings.size(); ++i) battle._buildings[i].TakeDamage(1000.0f, battle);
  // Freeing must apply the same clipping as blocking, or destroying the far buildings would index
  // outside the grid.
  EXPECT_TRUE(battle.blockedTiles.empty());
  EXPECT_FALSE((*battle.grid)(48, 48).Blocked);
  EXPECT_FALSE((*battle.grid)(0, 3).Blocked);
}

// The queue is emptied from its end within one frame, so the last unit added becomes _units[0].
// Code that relies on unit indices depends on this order.
TEST(BattleQueues, UnitsOfOneFrameEnterInReverseOrder) {
  Battle battle;
  Init(battle, {});
  std::vector<std::int64_t> spawned;
  auto spawn = [&](std::int64_t id) {
    // The unit has joined the list when its callback runs.
    EXPECT_EQ(battle._units.back().unit.databaseID, id);
    spawned.push_back(id);
  };
  for (int id = 1; id <= 3; ++id) {
    Data::Unit u = MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::none, id);
    // A different hosing for each unit separates a sum from a count: unitsDeployed has to become 1
    // + 2 + 3 = 6, not 3.
    u.hosing = id;
    ASSERT_TRUE(battle.AddUnit(u, id, 0, spawn));
  }
  // AddUnit has only queued so far; the units join when the frame runs.
  EXPECT_TRUE(battle._units.empty());
  battle.ExecuteFrame();
  ASSERT_EQ(battle._units.size(), 3u);
  EXPECT_EQ(battle._units[0].unit.databaseID, 3);
  EXPECT_EQ(battle._units[1].unit.databaseID, 2);
  EXPECT_EQ(battle._units[2].unit.databaseID, 1);
  EXPECT_EQ(spawned, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(battle.unitsDeployed, 6);
  EXPECT_TRUE(battle._unitsToAdd.empty());
  EXPECT_EQ(battle.frameCount, 1);
}

// Spells leave their queue from the end as units do, so spell 7, queued first, is announced last
// and sits at index 1. The callback gets the centre in base cells, (3.5, 4.5), while the stored
// position is in battle cells, (5.5, 6.5).
TEST(BattleQueues, SpellsEnterInReverseOrderWithBaseCellsAndRadius) {
  Battle battle;
  Init(battle, {});
  std::vector<std::int64_t> order;
  V2 where{};
  float radius = 0.0f;
  auto spawned = [&](std::int64_t id, Data::SpellID, V2 target, float r) {
    order.push_back(id);
    where = target;
    radius = r;
  };
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::rage, 4.5f, 5, 1.0f, 0.5f, 1.0f, 7), 3, 4, spawned));
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::haste, 2.5f, 5, 1.0f, 1.0f, 0.0f, 8), 0, 0, spawned));
  battle.ExecuteFrame();
  EXPECT_EQ(order, (std::vector<std::int64_t>{8, 7}));
  // The last announced is the first queued: base cell (3, 4).
  EXPECT_EQ(where.x, 3.5f);
  EXPECT_EQ(where.y, 4.5f);
  EXPECT_EQ(radius, 4.5f);
  EXPECT_EQ(battle._spells[1].position.x, 5.5f);
  EXPECT_EQ(battle._spells[1].position.y, 6.5f);
}

// Base cell 0 is battle cell 2, whose centre is 2.5. positionOnGrid takes the 2 off again and
// keeps the half.
TEST(BattleQueues, PositionOnGridOfBaseCellZeroIsItsCentre) {
  Battle battle;
  Init(battle, {});
  ASSERT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::none), 0, 0));
  battle.ExecuteFrame();
  EXPECT_EQ(battle._units[0].position, (V2{2.5f, 2.5f}));
  EXPECT_EQ(battle._units[0].positionOnGrid(), (V2{0.5f, 0.5f}));
  EXPECT_EQ(battle._units[0].health, 10.0f);
}

struct DeployCase {
  int x;
  int y;
  bool accepted;
};

class DeploymentRangeTest : public ::testing::TestWithParam<DeployCase> {};

// Adding and asking must agree on the limits. CanAddUnit is asked after the unit was queued on the
// same cell, so a queued unit does not make its cell unavailable.
TEST_P(DeploymentRangeTest, OnlyCellsOfTheBattleGridAreAccepted) {
  const DeployCase c = GetParam();
  Battle battle;
  Init(battle, {});
  EXPECT_EQ(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::all), c.x, c.y), c.accepted);
  EXPECT_EQ(battle.AddSpell(MakeSpell(Data::SpellID::rage, 1.0f, 1, 1.0f, 1.0f), c.x, c.y), c.accepted);
  EXPECT_EQ(battle.CanAddUnit(c.x, c.y), c.accepted);
  EXPECT_EQ(battle.CanAddSpell(c.x, c.y), c.accepted);
  EXPECT_EQ(battle._unitsToAdd.size(), c.accepted ? 1u : 0u);
  EXPECT_EQ(battle._spellsToAdd.size(), c.accepted ? 1u : 0u);
  battle.ExecuteFrame();  // nothing outside the grid is touched
}

// With the shift of 2, base cells -2 and 46 are battle cells 0 and 48, the first and last of the
// grid; -3 and 47 are one step outside. The largest int cannot take the shift without overflow and
// must still be refused.
INSTANTIATE_TEST_SUITE_P(Cells, DeploymentRangeTest,
                         ::testing::Values(DeployCase{-2, -2, true}, DeployCase{46, 46, true}, DeployCase{-3, 0, false},
                                           DeployCase{0, 47, false},
                                           DeployCase{std::numeric_limits<int>::max(), 0, false},
                                           DeployCase{0, std::numeric_limits<int>::min(), false}));

// The cell (10, 10) is a valid one, so the refusal can only come from the cleared server
// definition.
TEST(BattleQueues, SpellWithoutServerDefinitionIsRefused) {
  Battle battle;
  Init(battle, {});
  Data::Spell spell = MakeSpell(Data::SpellID::lightning, 2.0f, 3, 0.4f, 100.0f);
  spell.server.reset();
  EXPECT_FALSE(battle.AddSpell(spell, 10, 10));
  EXPECT_TRUE(battle._spellsToAdd.empty());
}

// CanAddUnit looks at the whole footprint of a standing building, not at the blocked tiles: the
// cannon blocks only battle cell (11, 11), yet all nine of its cells are refused.
TEST(BattleQueues, CanAddUnitFollowsLiveFootprints) {
  Battle battle;
  // Battle cells 10..12 are base cells 8..10.
  Init(battle, {MakeBuilding(BuildingID::cannon, 10, 10, 3, 3)});
  EXPECT_FALSE(battle.CanAddUnit(8, 8));    // outer ring of the footprint
  EXPECT_FALSE(battle.CanAddUnit(10, 10));  // far corner
  EXPECT_TRUE(battle.CanAddUnit(11, 10));
  EXPECT_TRUE(battle.CanAddUnit(7, 8));
  // AddUnit itself does not refuse a covered cell.
  EXPECT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::none), 9, 9));
  battle._buildings[0].TakeDamage(1000.0f, battle);
  // Health is what counts: once the building is destroyed its cells are open, although it stays in
  // _buildings.
  EXPECT_TRUE(battle.CanAddUnit(9, 9));
}

TEST(BattleQueues, AfterEndDeploymentsChangeNothingButFramesStillRun) {
  Battle battle;
  Init(battle, {});
  // The flag is set by hand. It closes both queues, but ExecuteFrame still counts frames, so a
  // caller that wants to stop must not rely on end alone.
  battle.end = true;
  EXPECT_FALSE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::all), 5, 5));
  EXPECT_FALSE(battle.AddSpell(MakeSpell(Data::SpellID::rage, 1.0f, 1, 1.0f, 1.0f), 5, 5));
  EXPECT_TRUE(battle._unitsToAdd.empty());
  EXPECT_TRUE(battle._spellsToAdd.empty());
  battle.ExecuteFrame();
  EXPECT_EQ(battle.frameCount, 1);
}

struct TrophyCase {
  int stars;
  int expected;
};

class TrophiesTest : public ::testing::TestWithParam<TrophyCase> {};

// No set-up is needed, since the results come from the fields set here. The flags are cumulative:
// two stars means the first two are true. With none set the result is the loss negated, 17 to -17.
TEST_P(TrophiesTest, SharesOfTheWinByStars) {
  const TrophyCase c = GetParam();
  Battle battle;
  battle.winTrophies = 31;
  battle.loseTrophies = 17;
  battle.townhallDestroyed = c.stars >= 1;
  battle.fiftyPercentDestroyed = c.stars >= 2;
  battle.completelyDestroyed = c.stars >= 3;
  EXPECT_EQ(battle.stars(), c.stars);
  EXPECT_EQ(battle.GetTrophies(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Stars, TrophiesTest,
                         ::testing::Values(TrophyCase{0, -17}, TrophyCase{1, 31}, TrophyCase{2, 30},
                                           TrophyCase{3, 31}));

// Negating -2147483648 gives 2147483648, which does not fit in an int32 and wraps back to the same
// value.
TEST(BattleQuestions, TrophiesWrapLikeTheServer) {
  Battle battle;
  battle.loseTrophies = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(battle.GetTrophies(), std::numeric_limits<std::int32_t>::min());
}

TEST(BattleQuestions, LootIsCountedByKind) {
  std::vector<Data::Building> records;
  const BuildingID kinds[] = {BuildingID::townhall,          BuildingID::goldmine,      BuildingID::goldstorage,
                              BuildingID::elixirmine,        BuildingID::elixirstorage, BuildingID::darkelixirmine,
                              BuildingID::darkelixirstorage, BuildingID::buildershut,   BuildingID::clancastle};
  for (BuildingID k : kinds) records.push_back(MakeBuilding(k, 2, 2, 2, 2));
  Battle battle;
  Init(battle, records);
  // n is the building's place in kinds, starting at 1, so every sum tells which kinds went into
  // it.
  int n = 1;
  for (Battle::Building& b : battle._buildings) {
    // Every building holds all three, so only the counting rule decides.
    b.lootGoldStorage = 1000 * n;
    b.lootElixirStorage = 100 * n;
    b.lootDarkStorage = 10 * n;
    b.lootedGold = 1 * n;
    b.lootedElixir = 2 * n;
    b.lootedDark = 3 * n;
    ++n;
  }
  const Battle::LootedResources loot = battle.GetlootedResources();
  // Gold counts the town hall, mine and storage, places 1, 2 and 3, which gives 6000. Elixir takes
  // 1, 4 and 5, dark takes 1, 6 and 7. Places 8 and 9, buildershut and clancastle, must add
  // nothing even though they hold all three resources.
  EXPECT_EQ(loot.lootableGold, 1000 * (1 + 2 + 3));
  EXPECT_EQ(loot.lootableElixir, 100 * (1 + 4 + 5));
  EXPECT_EQ(loot.lootableDark, 10 * (1 + 6 + 7));
  EXPECT_EQ(loot.lootedGold, 1 * (1 + 2 + 3));
  EXPECT_EQ(loot.lootedElixir, 2 * (1 + 4 + 5));
  EXPECT_EQ(loot.lootedDark, 3 * (1 + 6 + 7));
}

// The fields are set by hand to test one limit at a time while a unit is alive. An empty base does
// not end the battle by itself; here only percentage, frameCount and the living unit decide.
TEST(BattleQuestions, CanBattleGoOnStopsAtFullDestructionAndAtFrame2400) {
  Battle battle;
  Init(battle, {});
  EXPECT_FALSE(battle.CanBattleGoOn());  // no unit alive
  ASSERT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::none), 0, 0));
  EXPECT_FALSE(battle.CanBattleGoOn());  // queued units do not count
  battle.ExecuteFrame();
  EXPECT_TRUE(battle.IsAliveUnitsOnGrid());
  EXPECT_TRUE(battle.CanBattleGoOn());
  battle.percentage = 1.0;
  EXPECT_FALSE(battle.CanBattleGoOn());
  // The limit lies a little under 1, so a sum of shares that falls short through rounding still
  // ends the battle: 0.99995 stops it and 0.9998 does not.
  battle.percentage = 0.99995;
  EXPECT_FALSE(battle.CanBattleGoOn());
  battle.percentage = 0.9998;
  EXPECT_TRUE(battle.CanBattleGoOn());
  // NaN compares false with everything, so the check has to be written in such a way that a failed
  // comparison stops the battle.
  battle.percentage = std::nan("");
  EXPECT_FALSE(battle.CanBattleGoOn());
  battle.percentage = 0.5;
  battle.frameCount = 2399;
  EXPECT_TRUE(battle.CanBattleGoOn());
  battle.frameCount = 2400;
  EXPECT_FALSE(battle.CanBattleGoOn());
}

// With no building to attack and nothing to harm it, the unit stays alive and only the frame limit
// ends the loop. The frame must run before the question is asked, because a queued unit does not
// count as alive.
TEST(BattleQuestions, BattleOfIdleUnitStopsAfterFrame2400) {
  Battle battle;
  Init(battle, {});
  ASSERT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 10, Data::TargetPriority::none), 0, 0));
  int frames = 0;
  do {
    battle.ExecuteFrame();
    ++frames;
  } while (battle.CanBattleGoOn());
  EXPECT_EQ(frames, 2400);
}

// The step is a float, and widening it to double exposes its rounding. Over thousands of frames a
// step of exactly 0.05 in double would drift away from it.
TEST(BattleValues, FrameStepWidths) { EXPECT_EQ(static_cast<double>(Data::battleFrameRate), 0.05000000074505806); }

TEST(BattleValues, GridAndWorldPositions) {
  EXPECT_EQ(Battle::GridToWorldPosition({3, 0}), (V2{3.5f, 0.5f}));
  EXPECT_EQ(Battle::WorldToGridPosition({3.99f, 0.0f}), (Battle::BattleVector2Int{3, 0}));
  // Rounding goes down, not towards zero: -0.5 belongs to cell -1, where a plain cast would give
  // 0.
  EXPECT_EQ(Battle::WorldToGridPosition({-0.5f, 48.5f}), (Battle::BattleVector2Int{-1, 48}));
  // Infinity, NaN and values beyond int32 all give this one result. It has to be produced
  // explicitly, since casting such a float to int is undefined in C++.
  const std::int32_t indefinite = std::numeric_limits<std::int32_t>::min();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Battle::WorldToGridPosition({inf, -inf}), (Battle::BattleVector2Int{indefinite, indefinite}));
  EXPECT_EQ(Battle::WorldToGridPosition({std::nanf(""), 1e20f}), (Battle::BattleVector2Int{indefinite, indefinite}));
}

// LerpUnclamped may pass the end: 1 + 2 * 1.5 = 4 and 1 + 4 * 1.5 = 7. LerpStatic moves a fixed
// distance, the product of its last two arguments: 0.5 * 4 = 2 units of the 10.
TEST(BattleValues, DistanceAndLerps) {
  EXPECT_EQ(V2::Distance(V2{0.0f, 0.0f}, V2{3.0f, 4.0f}), 5.0f);
  EXPECT_EQ(V2::Distance(Battle::BattleVector2Int{1, 1}, Battle::BattleVector2Int{2, 2}), std::sqrt(2.0f));
  EXPECT_EQ(V2::LerpUnclamped({1.0f, 1.0f}, {3.0f, 5.0f}, 1.5f), (V2{4.0f, 7.0f}));
  EXPECT_EQ(V2::LerpStatic({0.0f, 0.0f}, {0.0f, 10.0f}, 0.5f, 4.0f), (V2{0.0f, 2.0f}));
  EXPECT_EQ(V2::LerpStatic({0.0f, 0.0f}, {0.0f, 1.0f}, 0.5f, 4.0f), (V2{0.0f, 1.0f}));  // no overshoot
  // Start and end coincide, so the distance is 0 and must not be divided by; the point stays put
  // instead of becoming NaN.
  EXPECT_EQ(V2::LerpStatic({1.0f, 1.0f}, {1.0f, 1.0f}, 0.5f, 4.0f), (V2{1.0f, 1.0f}));
  EXPECT_EQ(V2::LerpStatic({0.0f, 0.0f}, {0.0f, 10.0f}, 0.5f, 0.0f), (V2{0.0f, 0.0f}));
}

// A single hit brings two stars, one for the town hall and one for passing half, and the star
// callback runs once for each. stars() already shows the new count inside each call, which gives 1
// and then 2. Damage is reported before destruction, and destruction before the stars.
TEST(BattleDamage, TownHallWorthMoreThanHalfGivesThreeCallbacksInOrder) {
  Data::Building hall = MakeBuilding(BuildingID::townhall, 10, 10, 4, 4, 100, 42);
  hall.percentage = 0.55;
  Battle battle;
  std::vector<std::string> events;
  ASSERT_TRUE(battle.Initialize(
      ToBattle({hall}), SomeTime(), {},
      [&](std::int64_t id, double share) {
        // Destruction is already in the model: cells free, share added.
        EXPECT_FALSE((*battle.grid)(11, 11).Blocked);
        EXPECT_EQ(battle.percentage, 0.55);
        events.push_back("destroyed " + std::to_string(id) + " " + std::to_string(share));
      },
      [&](std::int64_t id, float damage) {
        events.push_back("damage " + std::to_string(id) + " " + std::to_string(damage) + " health " +
                         std::to_string(battle._buildings[0].health));
      },
      [&] { events.push_back("star " + std::to_string(battle.stars())); }));
  battle._buildings[0].TakeDamage(150.0f, battle);
  EXPECT_EQ(events, (std::vector<std::string>{"damage 42 150.000000 health -50.000000", "destroyed 42 0.550000",
                                              "star 1", "star 2"}));
  // The damage callback saw the raw 100 - 150 = -50; the health is set to 0 only after that call.
  EXPECT_EQ(battle._buildings[0].health, 0.0f);
  EXPECT_TRUE(battle.blockedTiles.empty());
  // A destroyed building takes no more damage.
  battle._buildings[0].TakeDamage(10.0f, battle);
  EXPECT_EQ(events.size(), 4u);
}

// The share of 1.0 passes both the half and the full mark in one hit, on top of the town hall
// star. Damage equal to the health, 100 of 100, is enough to destroy.
TEST(BattleDamage, WholeBaseInOneBuildingAnnouncesThreeStars) {
  Data::Building hall = MakeBuilding(BuildingID::townhall, 10, 10, 4, 4, 100);
  hall.percentage = 1.0;
  Battle battle;
  int stars = 0;
  ASSERT_TRUE(battle.Initialize(ToBattle({hall}), SomeTime(), {}, {}, {}, [&] { ++stars; }));
  battle._buildings[0].TakeDamage(100.0f, battle);
  EXPECT_EQ(stars, 3);
  EXPECT_EQ(battle.stars(), 3);
}

TEST(BattleDamage, LootFollowsTheDamageDone) {
  Battle battle;
  Init(battle, {MakeBuilding(BuildingID::goldstorage, 5, 5, 3, 3, 400)});
  Battle::Building& storage = battle._buildings[0];
  // The loot is put on the battle building directly, and TakeDamage reads it from there.
  storage.lootGoldStorage = 1000;
  storage.TakeDamage(100.0f, battle);
  EXPECT_EQ(storage.lootedGold, 250);
  EXPECT_EQ(storage.lootedElixir, 0);
  storage.TakeDamage(33.0f, battle);
  EXPECT_EQ(storage.lootedGold, 332);  // floor(133 / 400 * 1000), not 250 + 82
  storage.TakeDamage(1000.0f, battle);
  // The hit is far larger than the health left, and the loot stops at what the storage holds.
  EXPECT_EQ(storage.lootedGold, 1000);
  EXPECT_EQ(battle.GetlootedResources().lootedGold, 1000);
}

// There is no town hall, so stars can come only from the shares. Three times 0.166666 is 0.499998,
// which floors to 49 percent and misses the half mark; the fourth building lifts the sum to
// 0.999998.
TEST(BattleDamage, SharesAddUpToStarsAtFloorOfPercent) {
  std::vector<Data::Building> records;
  for (int i = 0; i < 4; ++i) {
    // Origins 3, 7, 11 and 15 keep the three-wide footprints apart.
    Data::Building b = MakeBuilding(BuildingID::cannon, 3 + 4 * i, 3, 3, 3);
    b.percentage = i < 3 ? 0.166666 : 0.5;
    records.push_back(b);
  }
  Battle battle;
  int starCalls = 0;
  ASSERT_TRUE(battle.Initialize(ToBattle(records), SomeTime(), {}, {}, {}, [&] { ++starCalls; }));
  for (int i = 0; i < 3; ++i) battle._buildings[static_cast<std::size_t>(i)].TakeDamage(100.0f, battle);
  EXPECT_EQ(battle.stars(), 0);  // 49.9998 %
  battle._buildings[3].TakeDamage(100.0f, battle);
  EXPECT_EQ(starCalls, 1);  // 99.9998 %: floor gives 99, no third star
  EXPECT_TRUE(battle.fiftyPercentDestroyed);
  EXPECT_FALSE(battle.completelyDestroyed);
}

TEST(BattleUnits, DamageAndHealRules) {
  Battle battle;
  Init(battle, {});
  std::vector<std::string> events;
  ASSERT_TRUE(battle.AddUnit(
      MakeUnit(Data::UnitID::barbarian, 50, Data::TargetPriority::none, 9), 0, 0, {}, {},
      [&](std::int64_t id) { events.push_back("died " + std::to_string(id)); },
      [&](std::int64_t id, float v) { events.push_back("damage " + std::to_string(id) + " " + std::to_string(v)); },
      [&](std::int64_t id, float v) { events.push_back("heal " + std::to_string(id) + " " + std::to_string(v)); }));
  battle.ExecuteFrame();
  // The reference stays valid because no unit joins the list after this frame.
  Battle::Unit& u = battle._units[0];
  u.Heal(5.0f);  // at full health: the heal is capped, but still reported
  EXPECT_EQ(u.health, 50.0f);
  u.TakeDamage(20.0f);
  u.Heal(0.0f);  // ignored
  // Health is 30 here, and 30 + 30 is capped at 50. The callback reports the amount asked for, 30,
  // not the 20 gained.
  u.Heal(30.0f);
  EXPECT_EQ(u.health, 50.0f);
  // The callback gets the full 60 although only 50 was left. Health then stops at 0 and the death
  // is announced once, after the damage.
  u.TakeDamage(60.0f);
  EXPECT_EQ(u.health, 0.0f);
  u.TakeDamage(1.0f);  // dead: ignored
  u.Heal(10.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"heal 9 5.000000", "damage 9 20.000000", "heal 9 30.000000",
                                              "damage 9 60.000000", "died 9"}));
}
