// A base's building records turned into the battle's building list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "battle/battle_buildings.h"

namespace {

using Data::BattleType;
using Data::BuildingID;

// Exercises Data::BuildingsToBattleBuildings, which edits the records it is given and returns an
// optional list. A kept record is shifted by 2 on both axes, in the base and in the list alike,
// while one with a negative cell stays out. The tests therefore look at both the returned list and
// the base vector after the call. Record builds the 3 by 3 input and derives databaseID from the
// cell, so (44, 10) gives 100 + 2200 + 10 = 2310. The loot cases run through one parameterised
// test that places a town hall ahead of the building under test.
Data::Building Record(BuildingID id, int x, int y, int level = 1) {
  Data::Building b;
  b.id = id;
  b.level = level;
  b.x = x;
  b.y = y;
  b.columns = 3;
  b.rows = 3;
  // x is widened before the multiplication because one test passes the largest int32, and x * 50
  // would overflow in int.
  b.databaseID = 100 + static_cast<std::int64_t>(x) * 50 + y;
  return b;
}

TEST(BuildingsToBattleBuildings, MovesRecordsIntoBattleCells) {
  std::vector<Data::Building> base{Record(BuildingID::cannon, 0, 0), Record(BuildingID::wall, 44, 10)};
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::normal);
  // ASSERT_TRUE leaves the test on failure, so the dereferences of the optional below are never
  // reached without a list.
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].building.x, 2);
  EXPECT_EQ((*list)[0].building.y, 2);
  EXPECT_EQ((*list)[1].building.x, 46);
  EXPECT_EQ((*list)[1].building.y, 12);
  // The records themselves moved too.
  EXPECT_EQ(base[0].x, 2);
  EXPECT_EQ(base[1].y, 12);
  // The ID was fixed from the base cell before the move, so it still ties the list entry to its
  // record afterwards.
  EXPECT_EQ((*list)[1].building.databaseID, base[1].databaseID);
}

// One negative coordinate is enough to keep a record out: the first has only x negative, the
// second only y. The mortor at (7, 7) comes last, so finding it at index 0 shows that skipped
// records leave no gap in the list.
TEST(BuildingsToBattleBuildings, SkipsBuildingsWithoutAPlace) {
  std::vector<Data::Building> base{Record(BuildingID::cannon, -1, 5), Record(BuildingID::cannon, 5, -1),
                                   Record(BuildingID::mortor, 7, 7)};
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::normal);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].building.id, BuildingID::mortor);
  EXPECT_EQ(base[0].x, -1);  // skipped records do not move
  EXPECT_EQ(base[1].x, 5);
}

// For a war the war cell replaces x and y before the place check and the shift. The cannon at (10,
// 10) with war cell (3, 4) thus ends at (5, 6), and the archertower drops out although its
// ordinary cell (20, 20) is valid.
TEST(BuildingsToBattleBuildings, WarUsesTheWarLayout) {
  Data::Building placed = Record(BuildingID::cannon, 10, 10);
  placed.warX = 3;
  placed.warY = 4;
  Data::Building absent = Record(BuildingID::archertower, 20, 20);  // warX, warY -1
  std::vector<Data::Building> base{absent, placed};
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::war);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].building.x, 5);
  EXPECT_EQ((*list)[0].building.y, 6);
  // The war cell was copied into the record that stays out.
  EXPECT_EQ(base[0].x, -1);
  EXPECT_EQ(base[0].y, -1);
}

struct LootCase {
  BuildingID id;
  // In a case whose id is townhall this is the level of the tested building itself.
  int townhallLevel;  // 0: no town hall in the base
  int gold, elixir, dark;
  int lootGold, lootElixir, lootDark;
};

class Loot : public ::testing::TestWithParam<LootCase> {};

// The tested building is appended last, after any town hall, which is why list->back() is the
// entry to check. A townhall case adds no second one, since the level is taken from the first
// found.
TEST_P(Loot, FollowsKindAndTownhallLevel) {
  const LootCase& c = GetParam();
  std::vector<Data::Building> base;
  if (c.townhallLevel > 0 && c.id != BuildingID::townhall) {
    base.push_back(Record(BuildingID::townhall, 20, 20, c.townhallLevel));
  }
  // Other kinds stay at level 3, so a rate taken from the building's own level would show: a
  // goldstorage under a level 11 town hall expects 10000 of 100000, not the 20000 of level 3.
  Data::Building b = Record(c.id, 5, 5, c.id == BuildingID::townhall ? c.townhallLevel : 3);
  b.goldStorage = c.gold;
  b.elixirStorage = c.elixir;
  b.darkStorage = c.dark;
  base.push_back(b);
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::normal);
  ASSERT_TRUE(list.has_value());
  const Battle::Building& got = list->back();
  // Fractions are cut off, not rounded: 999 * 0.2 = 199.8 gives 199, and 301 * 0.75 = 225.75 gives
  // 225.
  EXPECT_EQ(got.lootGoldStorage, c.lootGold);
  EXPECT_EQ(got.lootElixirStorage, c.lootElixir);
  EXPECT_EQ(got.lootDarkStorage, c.lootDark);
}

// Rates: storages 0.2 up to town hall 6, 0.12 at 10, 0.1 from 11; dark storages 0.06 up to 8,
// 0.05 at 9, 0.04 beyond; mines 0.5, dark drills 0.75. Kinds only loot their own resource.
INSTANTIATE_TEST_SUITE_P(Kinds, Loot,
                         ::testing::Values(LootCase{BuildingID::townhall, 10, 100000, 50000, 10000, 12000, 6000, 400},
                                           LootCase{BuildingID::townhall, 9, 1000, 1000, 1000, 140, 140, 50},
                                           LootCase{BuildingID::goldstorage, 11, 100000, 100000, 100000, 10000, 0, 0},
                                           LootCase{BuildingID::goldstorage, 6, 999, 0, 0, 199, 0, 0},
                                           LootCase{BuildingID::goldstorage, 0, 1000, 0, 0, 200, 0,
                                                    0},  // no town hall: level 1
                                           LootCase{BuildingID::elixirstorage, 0, 0, 1000, 0, 0, 200, 0},
                                           LootCase{BuildingID::darkelixirstorage, 10, 0, 0, 1000, 0, 0, 40},
                                           LootCase{BuildingID::darkelixirstorage, 0, 0, 0, 1000, 0, 0, 60},
                                           LootCase{BuildingID::goldmine, 10, 301, 301, 301, 150, 0, 0},
                                           LootCase{BuildingID::elixirmine, 10, 301, 301, 301, 0, 150, 0},
                                           LootCase{BuildingID::darkelixirmine, 10, 301, 301, 301, 0, 0, 225},
                                           LootCase{BuildingID::cannon, 10, 1000, 1000, 1000, 0, 0, 0}));

// The storage stands before both town halls, so the level has to be found before any loot is
// worked out. Level 10 gives 1000 * 0.12 = 120; the second hall's level 3 would give 200.
TEST(BuildingsToBattleBuildings, FirstTownhallSetsTheLevel) {
  std::vector<Data::Building> base{Record(BuildingID::goldstorage, 1, 1), Record(BuildingID::townhall, 10, 10, 10),
                                   Record(BuildingID::townhall, 20, 20, 3)};
  base[0].goldStorage = 1000;
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::normal);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ((*list)[0].lootGoldStorage, 120);
}

// A NaN damage or share gives no list, and no record has been moved when that is found.
TEST(BuildingsToBattleBuildings, NotANumberGivesNoListAndChangesNothing) {
  for (int field = 0; field < 2; ++field) {
    // The bad value goes into the second record, so a conversion that checked and moved in a
    // single pass would already have shifted the first.
    std::vector<Data::Building> base{Record(BuildingID::cannon, 1, 1), Record(BuildingID::mortor, 8, 8)};
    if (field == 0) base[1].damage = std::numeric_limits<float>::quiet_NaN();
    else base[1].percentage = std::nan("");
    const std::vector<Data::Building> before = base;
    EXPECT_FALSE(Data::BuildingsToBattleBuildings(base, BattleType::normal).has_value());
    EXPECT_EQ(base[0].x, before[0].x);
    EXPECT_EQ(base[0].y, before[0].y);
  }
  std::vector<Data::Building> infinite{Record(BuildingID::cannon, 1, 1)};
  // Infinity is not NaN, and only NaN makes the conversion fail.
  infinite[0].damage = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Data::BuildingsToBattleBuildings(infinite, BattleType::normal).has_value());
}

TEST(BuildingsToBattleBuildings, HugeCellsWrapInsteadOfOverflowing) {
  std::vector<Data::Building> base{Record(BuildingID::cannon, std::numeric_limits<int32_t>::max(), 3)};
  const auto list = Data::BuildingsToBattleBuildings(base, BattleType::normal);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  // 2147483647 + 2 wraps to -2147483647. The entry is still in the list, so the place check must
  // look at the cell before the shift; afterwards x is negative.
  EXPECT_EQ((*list)[0].building.x, std::numeric_limits<int32_t>::min() + 1);
}

}  // namespace
