/*
 * Pins down the building limits table and the two lookups built on it, one by town hall and
 * building id, the other by town hall alone. The tests move from single lookups to the shape of
 * the whole table, then to the building names, the order of entries and the independence of
 * returned values. An absent result is how a lookup says that a town hall or building has no
 * entry, so the tests check for presence before they dereference. Nothing is shared between tests
 * except the table, which they only read.
 */
#include "data/building_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/enums.h"

namespace {

struct LimitCase {
  std::int32_t townHall;
  const char* id;
  // When this is 0 the lookup must return nothing, and maxLevel is then not compared at all.
  std::int32_t count;  // 0: no entry
  std::int32_t maxLevel;
};

TEST(BuildingLimits, Lookups) {
  const LimitCase cases[] = {
      {1, "townhall", 1, 15},
      {1, "buildershut", 5, 1},
      {1, "cannon", 2, 2},
      {1, "wall", 0, 0},  // walls start at level 2
      {2, "wall", 25, 2},
      {3, "Wall", 0, 0},  // case-sensitive
      {3, "wall ", 0, 0},
      {3, "", 0, 0},
      {3, "global_id", 0, 0},
      {0, "townhall", 0, 0},
      {16, "townhall", 0, 0},
      {-1, "townhall", 0, 0},
      {std::numeric_limits<std::int32_t>::min(), "townhall", 0, 0},
      {std::numeric_limits<std::int32_t>::max(), "townhall", 0, 0},
      {15, "monolith", 1, 2},
      {14, "monolith", 0, 0},
      {15, "spelltower", 2, 3},
      {15, "wall", 325, 16},
      {15, "tornadotrap", 1, 3},
      {15, "skeletontrap", 4, 4},
      {14, "pethouse", 1, 4},
      {13, "pethouse", 0, 0},
      {12, "workshop", 1, 3},
      {11, "eagleartillery", 1, 2},
      {11, "wardenaltar", 1, 1},
      {13, "championaltar", 1, 1},
      {13, "scattershot", 2, 2},
      {7, "darkelixirmine", 1, 3},
      {6, "darkelixirmine", 0, 0},
      {7, "kingaltar", 1, 1},
      {9, "qeenaltar", 1, 1},
      {8, "qeenaltar", 0, 0},
      {10, "infernotower", 2, 3},
      {9, "xbow", 2, 3},
      {4, "springtrap", 2, 1},
      {3, "boomb", 2, 2},
      {3, "mortor", 1, 1},
      {5, "spellfactory", 1, 1},
      {8, "darkspellfactory", 1, 2},
      {6, "airsweeper", 1, 2},
      {15, "goldstorage", 4, 16},
      {15, "barracks", 1, 16},
      {15, "cannon", 7, 21},
      {10, "decoration", 0, 0},  // members that the table never names
      {10, "obstacle", 0, 0},
  };
  for (const auto& c : cases) {
    // Adds the town hall and id to each failure message, since the checks below would otherwise
    // not show which row of the list failed.
    SCOPED_TRACE(std::to_string(c.townHall) + " " + c.id);
    const std::optional<Data::BuildingCount> got = Data::GetBuildingLimits(c.townHall, c.id);
    // Rows that expect no entry must stop here, because the checks further down dereference the
    // result.
    if (c.count == 0) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    // An ASSERT rather than an EXPECT: it leaves the test at once, so an empty optional is never
    // dereferenced below. The remaining cases are then not run.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->id, c.id);
    EXPECT_EQ(got->count, c.count);
    EXPECT_EQ(got->maxLevel, c.maxLevel);
    // The table holds only limits, so the owned amount starts at zero in whatever a lookup
    // returns.
    EXPECT_EQ(got->have, 0);
  }
}

TEST(BuildingLimits, TableShape) {
  const auto& table = Data::buildingAvailability();
  // Row 0 plus one row for each town hall from 1 to 15. This has to be an ASSERT, as the loop
  // below indexes up to 15.
  ASSERT_EQ(table.size(), 16u);
  EXPECT_EQ(table[0].level, 0);
  EXPECT_FALSE(table[0].buildings.has_value());
  // One size per town hall, starting at 1, hence the shift when indexing: level 1 reads sizes[0] =
  // 9 and level 15 reads sizes[14] = 43.
  const std::size_t sizes[] = {9, 11, 15, 17, 20, 22, 28, 31, 33, 34, 37, 38, 40, 41, 43};
  for (std::int32_t level = 1; level <= 15; ++level) {
    SCOPED_TRACE(level);
    const auto& row = table[static_cast<std::size_t>(level)];
    EXPECT_EQ(row.level, level);
    ASSERT_TRUE(row.buildings.has_value());
    EXPECT_EQ(row.buildings->size(), sizes[level - 1]);
    // Made anew for each row, so an id may recur in other rows but not twice in one. The insert
    // reports false in its second member for a duplicate.
    std::set<std::string> seen;
    for (const auto& entry : *row.buildings) {
      EXPECT_TRUE(seen.insert(entry.id).second) << entry.id;
      // A building that a town hall lacks is left out of the row; it is not stored with a zero
      // count.
      EXPECT_GE(entry.count, 1) << entry.id;
      EXPECT_GE(entry.maxLevel, 1) << entry.id;
      EXPECT_EQ(entry.have, 0) << entry.id;
    }
  }
}

TEST(BuildingLimits, EveryKindIsAMemberOrOneOfTheNineWithout) {
  const std::set<std::string> withoutMember = {"eagleartillery", "tornadotrap", "workshop",
                                               "championaltar",  "scattershot", "pethouse",
                                               "spelltower",     "monolith",    "wardenaltar"};
  std::set<std::string> foundWithout;
  for (const auto& row : Data::buildingAvailability()) {
    // Row 0 carries no building list, so it is passed over before the dereference.
    if (!row.buildings) continue;
    for (const auto& entry : *row.buildings) {
      if (Data::EnumFromName<Data::BuildingID>(entry.id)) continue;
      // Catches a name that is neither an enum member nor in the list, such as a misspelling in
      // the table. The comparison after the loops works the other way: a listed name fails if the
      // table no longer uses it or if it has gained an enum member.
      EXPECT_TRUE(withoutMember.count(entry.id)) << entry.id;
      foundWithout.insert(entry.id);
    }
  }
  EXPECT_EQ(foundWithout, withoutMember);
}

TEST(BuildingLimits, TownHallRows) {
  const auto top = Data::GetTownHallLimits(15);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->level, 15);
  ASSERT_TRUE(top->buildings.has_value());
  // Guards the indexing of 43 entries below.
  ASSERT_EQ(top->buildings->size(), 43u);
  // Entries stand in the order of the table's kinds.
  const char* order[] = {"townhall",       "buildershut",    "goldmine",          "elixirmine",   "darkelixirmine",
                         "goldstorage",    "elixirstorage",  "darkelixirstorage", "clancastle",   "armycamp",
                         "barracks",       "darkbarracks",   "laboratory",        "spellfactory", "darkspellfactory",
                         "workshop",       "pethouse",       "kingaltar",         "qeenaltar",    "wardenaltar",
                         "championaltar",  "cannon",         "archertower",       "mortor",       "airdefense",
                         "wizardtower",    "airsweeper",     "hiddentesla",       "bombtower",    "xbow",
                         "infernotower",   "eagleartillery", "scattershot",       "spelltower",   "monolith",
                         "wall",           "boomb",          "springtrap",        "airbomb",      "giantbomb",
                         "seekingairmine", "skeletontrap",   "tornadotrap"};
  for (std::size_t i = 0; i < 43; ++i) EXPECT_EQ((*top->buildings)[i].id, order[i]) << i;

  const auto first = Data::GetTownHallLimits(1);
  // The && stops at the first false operand, so buildings is not touched when the row itself is
  // absent.
  ASSERT_TRUE(first.has_value() && first->buildings.has_value());
  std::vector<std::string> firstIds;
  for (const auto& e : *first->buildings) firstIds.push_back(e.id);
  EXPECT_EQ(firstIds, (std::vector<std::string>{"townhall", "buildershut", "goldmine", "elixirmine", "goldstorage",
                                                "elixirstorage", "armycamp", "barracks", "cannon"}));

  // Level 0 has a row without buildings, whereas 16 and -1 have no row at all. Callers have to
  // check both optionals.
  const auto zero = Data::GetTownHallLimits(0);
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->level, 0);
  EXPECT_FALSE(zero->buildings.has_value());

  EXPECT_FALSE(Data::GetTownHallLimits(16).has_value());
  EXPECT_FALSE(Data::GetTownHallLimits(-1).has_value());
  EXPECT_FALSE(Data::GetTownHallLimits(std::numeric_limits<std::int32_t>::max()).has_value());
}

TEST(BuildingLimits, LookupsHandOutCopies) {
  // Changes each of three fields in the returned entry and looks it up again. If the lookup
  // exposed the table's own entry, the second result would show a count of 1 instead of 100.
  auto wall = Data::GetBuildingLimits(5, "wall");
  ASSERT_TRUE(wall.has_value());
  wall->have = 42;
  wall->count = 1;
  wall->id = "changed";
  auto again = Data::GetBuildingLimits(5, "wall");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->count, 100);
  EXPECT_EQ(again->maxLevel, 5);
  EXPECT_EQ(again->have, 0);

  auto row = Data::GetTownHallLimits(5);
  ASSERT_TRUE(row.has_value() && row->buildings.has_value());
  // Empties the nested list as well, to show that the row's vector is copied and not shared. The
  // fresh row must still have 20 entries.
  row->buildings->clear();
  row->level = 99;
  const auto rowAgain = Data::GetTownHallLimits(5);
  ASSERT_TRUE(rowAgain.has_value() && rowAgain->buildings.has_value());
  EXPECT_EQ(rowAgain->level, 5);
  EXPECT_EQ(rowAgain->buildings->size(), 20u);
  EXPECT_EQ(Data::buildingAvailability()[5], *rowAgain);
}

}  // namespace
