// Small whole battles whose course is worked out by hand in the comments: when
// units arrive, hit and fall, when buildings fall, the stars, loot, trophies and
// the frame after which the battle can no longer go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle.h"
#include "data/settings.h"
#include "support/battle_fixtures.h"

using namespace BattleFixtures;
using Data::BuildingID;

namespace {

struct Event {
  int frame;  // 1-based frame in which it happened
  std::string what;
  friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) { return os << e.frame << ": " << e.what; }

}  // namespace

TEST(HandMadeBattle, OneBarbarianRazesATownHallAndAStorage) {
  // Town hall 4x4 at battle (20, 20), 200 health, half the base, 400 gold to loot.
  // Gold storage 3x3 at (30, 20), 100 health, the other half, 1000 gold to loot.
  // One melee barbarian (no reach, 50 damage a second, 2 cells a second) on battle cell
  // (10, 20), level with both buildings' first corners.
  //
  // Frame 1: it enters, chooses the hall (11.5 away against 21.0) and, with the frame's
  // time left, starts walking the straight row (10,20)..(20,20): 10 cells, 5 s.
  // Each frame walks 0.05 s. After frame 99 it has walked 4.9500000737 s; frame 100
  // finishes the path with 7.45e-8 s to spare and the full attack timer strikes at once:
  // 200 -> 150, looted floor(0.25 * 400) = 100. The timer then fills every 20 frames:
  // hits in frames 120, 140 and 160; the hall falls in frame 160: 50 %, the town-hall
  // star and the fifty-percent star, in that order.
  // Frame 161: its target has fallen; it chooses the storage and walks (20,20)..(30,20)
  // through the hall's freed cells, 10 cells again: arrives and hits in frame 260
  // (100 -> 50, 500 gold), destroys it in frame 280: 100 %, the third star.
  Data::Building hall = MakeBuilding(BuildingID::townhall, 20, 20, 4, 4, 200, 1);
  hall.percentage = 0.5;
  Data::Building storage = MakeBuilding(BuildingID::goldstorage, 30, 20, 3, 3, 100, 2);
  storage.percentage = 0.5;

  Battle battle;
  std::vector<Event> events;
  auto at = [&battle] { return battle.frameCount + 1; };
  ASSERT_TRUE(battle.Initialize(
      ToBattle({hall, storage}), Data::DateTime{}, {},
      [&](std::int64_t id, double share) {
        events.push_back({at(), "destroyed " + std::to_string(id) + " " + std::to_string(share)});
      },
      [&](std::int64_t id, float damage) {
        events.push_back({at(), "damage " + std::to_string(id) + " " + std::to_string(static_cast<int>(damage))});
      },
      [&] {
        events.push_back({at(), "star " + std::to_string(battle.stars())});
      }));
  battle._buildings[0].lootGoldStorage = 400;
  battle._buildings[1].lootGoldStorage = 1000;
  battle.winTrophies = 30;
  battle.loseTrophies = 12;

  Data::Unit barbarian = MakeUnit(Data::UnitID::barbarian, 100, Data::TargetPriority::all, 9);
  barbarian.damage = 50.0f;
  barbarian.attackSpeed = 1.0f;
  barbarian.moveSpeed = 2.0f;
  barbarian.attackRange = 0.0f;
  barbarian.rangedSpeed = 0.0f;
  ASSERT_TRUE(battle.AddUnit(
      barbarian, 8, 18,
      [&](std::int64_t id) {
        events.push_back({at(), "spawned " + std::to_string(id)});
      },
      {}, {}, {}, {},
      [&](std::int64_t id) {
        events.push_back({at(), "target " + std::to_string(id)});
      }));

  int frames = 0;
  do {
    battle.ExecuteFrame();
    ++frames;
    if (frames == 100) {
      EXPECT_EQ(battle._buildings[0].lootedGold, 100);
    }
  } while (battle.CanBattleGoOn() && frames < 2400);

  const std::vector<Event> expected{{1, "spawned 9"},
                                    {1, "target 9"},
                                    {100, "damage 1 50"},
                                    {120, "damage 1 50"},
                                    {140, "damage 1 50"},
                                    {160, "damage 1 50"},
                                    {160, "destroyed 1 0.500000"},
                                    {160, "star 1"},
                                    {160, "star 2"},
                                    {161, "target 9"},
                                    {260, "damage 2 50"},
                                    {280, "damage 2 50"},
                                    {280, "destroyed 2 0.500000"},
                                    {280, "star 3"}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(frames, 280);
  EXPECT_EQ(battle.percentage, 1.0);
  EXPECT_EQ(battle.stars(), 3);
  EXPECT_EQ(battle.GetTrophies(), 30);
  const Battle::LootedResources loot = battle.GetlootedResources();
  EXPECT_EQ(loot.lootedGold, 1400);
  EXPECT_EQ(loot.lootableGold, 1400);
  EXPECT_EQ(loot.lootedElixir, 0);
  EXPECT_EQ(battle._units[0].position, (Battle::BattleVector2{30.5f, 20.5f}));
  EXPECT_EQ(battle.unitsDeployed, 1);
  EXPECT_TRUE(battle.blockedTiles.empty());
}

TEST(HandMadeBattle, CannonKillsTheOnlyUnitAndTheBattleStops) {
  // A cannon (30 damage a second, reach 5, instant hits) and one idle unit of 100
  // health 3 cells from its centre. Frame 1: the cannon takes it with a full timer and
  // fires at once (1.05 s gathered: one shot) -> 70. The remaining 0.05 s grows by 0.05
  // a frame and reaches 1 s in frame 20 -> 40, frame 40 -> 10, frame 60 -> dead.
  // With no unit alive the battle cannot go on after frame 60; no star, so the
  // attacker loses the trophies at stake.
  Battle battle;
  std::vector<Event> events;
  auto at = [&battle] { return battle.frameCount + 1; };
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeDefence(BuildingID::cannon, 20, 20, 3, 30.0f, 1.0f, 5.0f, 0.0f, 5)}),
                                Data::DateTime{}, [&](std::int64_t id, std::int64_t target) {
                                  events.push_back({at(), "shot " + std::to_string(id) + " " + std::to_string(target)});
                                }));
  battle.loseTrophies = 12;
  ASSERT_TRUE(battle.AddUnit(MakeUnit(Data::UnitID::barbarian, 100, Data::TargetPriority::none, 7), 16, 19, {}, {},
                             [&](std::int64_t id) {
                               events.push_back({at(), "died " + std::to_string(id)});
                             }));
  int frames = 0;
  do {
    battle.ExecuteFrame();
    ++frames;
  } while (battle.CanBattleGoOn() && frames < 2400);
  EXPECT_EQ(events, (std::vector<Event>{
                        {1, "shot 5 7"}, {20, "shot 5 7"}, {40, "shot 5 7"}, {60, "died 7"}, {60, "shot 5 7"}}));
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(battle._units[0].health, 0.0f);
  EXPECT_EQ(battle.GetTrophies(), -12);
  battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].target, -1);  // the dead target is dropped
}
