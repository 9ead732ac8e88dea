// The development server's definitions and the bases it makes from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/building_limits.h"
#include "data/formulas.h"
#include "devserver/dev_server.h"
#include "devserver/requests.h"

namespace {

namespace R = DevServer::Requests;
using B = Data::BuildingID;

// Checks the tables a server is built from and the bases made out of them. The first tests walk
// the definitions level by level and hold them against the unlock rules and the limits of each
// town hall. The later ones build whole bases and check their layout, army and percentage shares.
// Defs() builds the definitions on its first call and hands the same constant object to each later
// caller, so the tests can run in any order.
const Data::InitializationData& Defs() {
  static const Data::InitializationData defs = R::Definitions();
  return defs;
}

TEST(Definitions, EveryUnitFightsAndEveryTrainableKindIsDefined) {
  for (const auto& member : Data::EnumTable<Data::UnitID>::members) {
    const Data::UnitID id = member.value;
    // Kinds a barracks of some level unlocks need a definition.
    if (!Data::IsUnitUnlocked(id, 16, 9)) continue;
    SCOPED_TRACE(std::string(member.name));
    // Without this check a unit with no level 1 would pass unseen, because the loop below would
    // end before its first round.
    ASSERT_NE(R::FindUnit(Defs(), id, 1), nullptr);
    // The levels have no fixed top here: the walk stops at the first one FindUnit does not know,
    // so levels after a gap would not be looked at.
    for (int level = 1; R::FindUnit(Defs(), id, level); ++level) {
      const Data::ServerUnit& def = *R::FindUnit(Defs(), id, level);
      EXPECT_GT(def.health, 0);
      EXPECT_GT(def.housing, 0);
      EXPECT_GT(def.trainTime, 0);
      // The two costs are added because a unit may be paid for in either kind of elixir; only a
      // unit that is free in both fails.
      EXPECT_GT(def.requiredElixir + def.requiredDarkElixir, 0);
      if (level > 1) {
        EXPECT_GT(def.researchTime, 0);
      }
      Data::Unit u;
      u.id = id;
      u.level = level;
      // ApplyUnitStats gets nothing but the id and level set above. Comparing its housing with the
      // definition's ties the two sources together, so a change to one has to be made in the
      // other.
      R::ApplyUnitStats(u);
      EXPECT_EQ(u.hosing, def.housing);
      EXPECT_GT(u.moveSpeed, 0.0f);
      EXPECT_GT(u.attackSpeed, 0.0f);
      EXPECT_GT(u.damage, 0.0f);
      // Only the healer chooses no building: it follows units.
      EXPECT_EQ(u.priority == Data::TargetPriority::none, id == Data::UnitID::healer);
    }
  }
}

TEST(Definitions, EveryBrewableSpellIsDefined) {
  for (const auto& member : Data::EnumTable<Data::SpellID>::members) {
    if (!Data::IsSpellUnlocked(member.value, 7, 5)) continue;
    SCOPED_TRACE(std::string(member.name));
    const Data::ServerSpell* def = R::FindSpell(Defs(), member.value, 1);
    ASSERT_NE(def, nullptr);
    EXPECT_GT(def->radius, 0.0f);
    EXPECT_GT(def->pulsesCount, 0);
    EXPECT_GT(def->pulsesDuration, 0.0f);
    EXPECT_GT(def->brewTime, 0);
  }
}

// Every level the limits table allows is defined, and can be paid for out of
// full storages at the first town-hall level that allows it.
TEST(Definitions, EveryAllowedLevelIsDefinedAndAffordable) {
  for (const Data::BuildingAvailability& row : Data::buildingAvailability()) {
    if (row.level < 1 || !row.buildings) continue;
    Data::Player full = R::BaseOfTownHall(1, row.level, true, 1);
    for (Data::Building& b : full.buildings) {
      // The richest base of the row: every storage at its highest level, full.
      if (b.id != B::townhall) b.level = Data::GetBuildingLimits(row.level, *Data::NameOf(b.id))->maxLevel;
      // This has to follow the level change, since the capacities copied into the storages below
      // are those of the new level.
      R::ApplyLevelStats(b);
      b.goldStorage = b.goldCapacity;
      b.elixirStorage = b.elixirCapacity;
      b.darkStorage = b.darkCapacity;
    }
    for (const Data::BuildingCount& c : *row.buildings) {
      const auto id = Data::EnumFromName<B>(c.id);
      if (!id) continue;  // kinds the game has no member for
      SCOPED_TRACE(c.id + " at town hall " + std::to_string(row.level));
      for (int level = 1; level <= c.maxLevel; ++level) {
        const Data::ServerBuilding* def = R::FindDefinition(Defs(), *id, level);
        ASSERT_NE(def, nullptr) << "level " << level;
        EXPECT_EQ(def->columns, def->rows);
      }
      // Only the highest level is priced. The lower ones are checked for being defined and square.
      const Data::ServerBuilding* top = R::FindDefinition(Defs(), *id, c.maxLevel);
      // The town hall is left out because its upgrade is paid for from the row below it, which the
      // check after this loop covers: the storages of row 3 must pay for town hall 4.
      if (*id != B::townhall) {
        EXPECT_TRUE(R::CanPay(full, R::Price{top->requiredGold, top->requiredElixir, top->requiredDarkElixir, 0}));
      }
    }
    // The next town hall out of this level's storages.
    if (const Data::ServerBuilding* next = R::FindDefinition(Defs(), B::townhall, row.level + 1)) {
      EXPECT_TRUE(R::CanPay(full, R::Price{next->requiredGold, next->requiredElixir, next->requiredDarkElixir, 0}))
          << "town hall " << row.level + 1;
    }
  }
}

TEST(Definitions, DefencesShootAndHaveHealth) {
  for (B id : {B::cannon, B::archertower, B::mortor, B::airdefense, B::wizardtower, B::hiddentesla, B::bombtower,
               B::xbow, B::infernotower, B::airsweeper}) {
    SCOPED_TRACE(std::string(*Data::NameOf(id)));
    Data::Building b;
    b.id = id;
    b.level = 3;
    R::ApplyLevelStats(b);
    EXPECT_GT(b.health, 0);
    EXPECT_GT(b.damage, 0.0f);
    EXPECT_GT(b.speed, 0.0f);
    EXPECT_GT(b.radius, 0.0f);
    EXPECT_NE(b.targetType, Data::BuildingTargetType::none);
  }
}

// Two rectangles overlap when they cross on both axes. The comparisons are strict, so buildings
// may touch: with a at x 0 and 3 columns wide and b at x 3, 3 < 3 is false and they count as
// apart.
bool Overlap(const Data::Building& a, const Data::Building& b) {
  return a.x < b.x + b.columns && b.x < a.x + a.columns && a.y < b.y + b.rows && b.y < a.y + a.rows;
}

// Adds the shares from either end, because floating-point sums can differ in the last bit with the
// order of the terms.
double Sum(const std::vector<Data::Building>& buildings, bool reversed) {
  double sum = 0.0;
  if (reversed)
    for (auto it = buildings.rbegin(); it != buildings.rend(); ++it) sum += it->percentage;
  else
    for (const Data::Building& b : buildings) sum += b.percentage;
  return sum;
}

class StartingBases : public ::testing::TestWithParam<int> {};

TEST_P(StartingBases, HoldEveryKindOfTheLevelOnTheGridWithAFullArmy) {
  const int level = GetParam();
  const Data::Player p = DevServer::Server::StartingBase(7, "QQ==", level);
  std::map<std::string, int> counts;
  // Buildings and units share this one set, so a unit that reuses a building's id fails as surely
  // as two buildings with the same id.
  std::set<std::int64_t> ids;
  for (std::size_t i = 0; i < p.buildings.size(); ++i) {
    const Data::Building& a = p.buildings[i];
    ++counts[std::string(*Data::NameOf(a.id))];
    EXPECT_TRUE(ids.insert(a.databaseID).second);
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    // The far edge may lie on 45 but not beyond it: a building 3 columns wide can start at x 42 at
    // the latest.
    EXPECT_LE(a.x + a.columns, 45);
    EXPECT_LE(a.y + a.rows, 45);
    EXPECT_GE(a.level, 1);
    // Starting at i + 1 tests each pair once and keeps a building from being compared with itself.
    for (std::size_t j = i + 1; j < p.buildings.size(); ++j)
      EXPECT_FALSE(Overlap(a, p.buildings[j])) << i << " and " << j;
    if (a.id == B::townhall) {
      EXPECT_EQ(a.level, level);
    }
  }
  const std::optional<Data::BuildingAvailability> row = Data::GetTownHallLimits(level);
  ASSERT_TRUE(row && row->buildings);
  for (const Data::BuildingCount& c : *row->buildings) {
    const auto id = Data::EnumFromName<B>(c.id);
    if (!id) continue;
    SCOPED_TRACE(c.id);
    // Indexing the map adds a zero for a kind that is absent, so a missing building shows up as 0
    // against its count. Walls may fall short of the limit; the other kinds must reach it.
    EXPECT_LE(counts[c.id], c.count);
    if (*id != B::wall) {
      EXPECT_EQ(counts[c.id], c.count);
    }
  }
  std::int64_t room = 0, used = 0;
  for (const Data::Building& b : p.buildings)
    if (b.id == B::armycamp) room += b.capacity;
  for (const Data::Unit& u : p.units) {
    used += u.hosing;
    EXPECT_TRUE(u.ready);
    // A healer would fail here, as it is the one unit the first test expects to have no priority.
    EXPECT_NE(u.priority, Data::TargetPriority::none);
    EXPECT_TRUE(ids.insert(u.databaseID).second);
  }
  EXPECT_LE(used, room);
  // The army may leave at most 4 places free: with room for 40, a total from 36 to 40 passes.
  EXPECT_GT(used, room - 5);
  if (level >= 5) {
    EXPECT_FALSE(p.spells.empty());
  }
  EXPECT_GT(p.gems, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, StartingBases, ::testing::Values(2, 3, 5, 7, 10, 12, 15));

TEST(BotBases, SharesAddUpToExactlyOneAndWallsCountForNothing) {
  for (int level : {1, 3, 6, 10, 15}) {
    SCOPED_TRACE(level);
    const Data::Player bot = R::BotBase(900'000'000 + level, level);
    // The comparison is exact on purpose. Shares that only come near 1.0, or reach it in one order
    // of adding but not the other, fail.
    EXPECT_EQ(Sum(bot.buildings, false), 1.0);
    EXPECT_EQ(Sum(bot.buildings, true), 1.0);
    for (const Data::Building& b : bot.buildings) {
      if (b.id == B::wall) EXPECT_EQ(b.percentage, 0.0);
      else EXPECT_GT(b.percentage, 0.0);
      EXPECT_GE(b.goldStorage, 0);
    }
  }
}

TEST(BotBases, SharesOfAWarLayoutCountOnlyWhatStandsOnIt) {
  std::vector<Data::Building> buildings(4);
  buildings[0].id = B::townhall;
  buildings[1].id = B::cannon;
  buildings[2].id = B::cannon;
  buildings[3].id = B::wall;
  for (Data::Building& b : buildings) b.warX = b.warY = 3;
  buildings[2].warX = -1;  // not on the war layout
  // The town hall and the first cannon are left to share the war layout, which gives 1 / 2 each.
  // The wall stands on it too but gets nothing.
  R::AssignShares(buildings, Data::BattleType::war);
  EXPECT_EQ(buildings[0].percentage, 0.5);
  EXPECT_EQ(buildings[1].percentage, 0.5);
  EXPECT_EQ(buildings[2].percentage, 0.0);
  EXPECT_EQ(buildings[3].percentage, 0.0);
  // The same vector is used again, so the zero left on the second cannon must be replaced. Three
  // equal shares have no exact binary form, which is why only their sum is checked.
  R::AssignShares(buildings, Data::BattleType::normal);
  EXPECT_EQ(buildings[0].percentage + buildings[1].percentage + buildings[2].percentage, 1.0);
}

}  // namespace
