// Small hand-worked battles, one per rule of the simulation that every compiler
// computes alike, so that the cross-compiler check cannot see a change to it. A failure
// here names the rule that changed; the stored reference digest then changes too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "data/settings.h"
#include "support/battle_fixtures.h"

using namespace BattleFixtures;
using Data::BuildingID;

namespace {

Battle::Projectile ProjectileAt(std::int32_t building, float damage) {
  Battle::Projectile p;
  p.target = building;
  p.type = Battle::TargetType::building;
  p.damage = damage;
  p.timer = 0.0f;  // lands in the next frame
  return p;
}

}  // namespace

TEST(BattleRule, ProjectilesLandLastFiredFirst) {
  // Two storages of 10 health; two projectiles of 10 damage in flight, the first aimed
  // at storage 1, the second at storage 2, both landing in the same frame. The list is
  // walked from its end, so storage 2 falls first, then storage 1.
  std::vector<std::int64_t> fallen;
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::goldstorage, 10, 10, 3, 3, 10, 1),
                                          MakeBuilding(BuildingID::elixirstorage, 20, 10, 3, 3, 10, 2)}),
                                Data::DateTime{}, {}, [&](std::int64_t id, double) { fallen.push_back(id); }));
  battle.projectiles.push_back(ProjectileAt(0, 10.0f));
  battle.projectiles.push_back(ProjectileAt(1, 10.0f));
  battle.ExecuteFrame();
  EXPECT_EQ(fallen, (std::vector<std::int64_t>{2, 1})) << "projectiles must land from the last fired to the first";
  EXPECT_TRUE(battle.projectiles.empty());
}

struct LootCase {
  std::int32_t health;
  float damage;
  std::int32_t storage;
  std::int32_t looted;  // floor((1 - left / health) * storage), all in double
};

class LootFractionTest : public ::testing::TestWithParam<LootCase> {};

TEST_P(LootFractionTest, TheShareDestroyedIsADouble) {
  // A storage of 3 health hit for 2: in double 1 - 1/3 is 0.66666666666666674, and
  // times 3,000,000 rounds to 2,000,000 exactly; in float the share is 0.666666627
  // and the loot 1,999,999.
  const LootCase c = GetParam();
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::goldstorage, 10, 10, 3, 3, c.health, 1)}),
                                Data::DateTime{}));
  battle._buildings[0].lootGoldStorage = c.storage;
  battle._buildings[0].TakeDamage(c.damage, battle);
  EXPECT_EQ(battle._buildings[0].lootedGold, c.looted) << "the loot fraction must be computed in double";
}

INSTANTIATE_TEST_SUITE_P(Shares, LootFractionTest,
                         ::testing::Values(LootCase{3, 2.0f, 3'000'000, 2'000'000},
                                           LootCase{3, 1.0f, 3'000'000, 1'000'000},
                                           LootCase{7, 3.0f, 7'000'000, 3'000'000}, LootCase{3, 2.0f, 300, 200}));

TEST(BattleRule, AroundPathOfEqualWallCostAndShorterLengthWins) {
  // A 2x2 cannon at battle (24, 20), corners in order (24,20) (24,21) (25,20) (25,21); a wall
  // two cells thick in columns 14 and 15 from row 4 to row 24; a unit on (8, 20). Every way
  // through crosses 2 walls. The ways around, below the wall, cost floor(length / 15) = 1
  // wall each: 20.97 to the first corner, 19.73 to the second, more to the others. So no way
  // through wins (2 > 1), the first corner's way around is the best at first, and the
  // second's, as costly but shorter, replaces it because its cost is not more than the best
  // so far (cost <= bestCost); with a strict comparison the longer way would stay.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 24, 20, 2, 2)};
  for (int x = 14; x <= 15; ++x)
    for (int y = 4; y <= 24; ++y) base.push_back(MakeBuilding(BuildingID::wall, x, y, 1, 1));
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle(base), Data::DateTime{}));
  Data::Unit idle = MakeUnit(Data::UnitID::barbarian, 100, Data::TargetPriority::none);
  ASSERT_TRUE(battle.AddUnit(idle, 8 - Data::battleGridOffset, 20 - Data::battleGridOffset));
  battle.ExecuteFrame();

  float lengths[2] = {};
  for (int i = 0; i < 2; ++i) {
    Battle::Path around;
    ASSERT_TRUE(around.Create(*battle.search, {24, 20 + i}, {8, 20}));
    lengths[i] = Battle::GetPathLength(around.points, true);
    ASSERT_EQ(static_cast<int>(std::floor(lengths[i] / 15.0f)), 1) << lengths[i];
  }
  ASSERT_LT(lengths[1], lengths[0]);

  const Battle::PathChoice choice = battle.GetPathToBuilding(0, 0);
  ASSERT_TRUE(choice.path.has_value());
  EXPECT_EQ(choice.target, 0);
  EXPECT_TRUE(choice.path->blocks.empty());
  EXPECT_EQ(choice.path->points.back(), (Battle::Point{24, 21}))
      << "an around path whose wall cost equals the best so far must win when it is shorter (cost <= bestCost)";
  EXPECT_EQ(choice.path->length, lengths[1]);
}
