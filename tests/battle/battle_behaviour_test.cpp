// The turns of a frame: defences choosing and shooting, units choosing, walking
// and hitting, the healer, spells, and the end of a unit's chain of turns.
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
using Data::TargetPriority;
using Data::UnitID;
using P = Battle::Point;
using V2 = Battle::BattleVector2;

namespace {

// A fixed instant, so no run depends on the wall clock.
Data::DateTime SomeTime() { return Data::DateTime::FromUnixMilliseconds(0); }

// Records the frame (frameCount while the callback runs) of every building shot.
struct ShotLog {
  std::vector<int> frames;
  // The building's id and the target's id, in the order the shots were reported; entry i belongs
  // to frames[i].
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
};

// The callback keeps references to both the battle and the log, so they must outlive each
// ExecuteFrame call. ASSERT_TRUE needs a function returning void, and a failure here returns from
// this helper only.
void InitWithShotLog(Battle& battle, const std::vector<Data::Building>& base, ShotLog& log) {
  ASSERT_TRUE(battle.Initialize(ToBattle(base), SomeTime(), [&battle, &log](std::int64_t id, std::int64_t target) {
    log.frames.push_back(battle.frameCount);
    log.pairs.emplace_back(id, target);
  }));
}

// A unit that stands still (no priority) on a battle cell.
Data::Unit Dummy(std::int32_t health = 100000, std::int64_t id = 500) {
  // The large default health lets it take many shots and still stand, so a test can count hits
  // without the target dying. The default id 500 is what shows up in the shot log.
  return MakeUnit(UnitID::barbarian, health, TargetPriority::none, id);
}

bool Deploy(Battle& battle, const Data::Unit& unit, P battleCell) {
  // AddUnit counts cells without the border around the battle grid, so the offset is taken off
  // here and tests can name battle cells. Tests that call AddUnit or AddSpell directly subtract 2
  // themselves: (8, 18) is battle cell (10, 20). A unit starts on the centre of its cell, here
  // (10.5, 20.5).
  return battle.AddUnit(unit, battleCell.X - Data::battleGridOffset, battleCell.Y - Data::battleGridOffset);
}

std::vector<int> ShotsPerFrame(const ShotLog& log, int frames) {
  // One counter per frame from 0 to frames - 1. Shots of later frames are skipped, since their
  // index would lie past the end of the vector.
  std::vector<int> counts(static_cast<std::size_t>(frames), 0);
  for (int f : log.frames) {
    if (f < frames) ++counts[static_cast<std::size_t>(f)];
  }
  return counts;
}

}  // namespace

// ---- defences ----

TEST(BuildingTurn, HalfSecondGunFiresOnTakingATargetThenNineThenEveryTenFrames) {
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.5f, 9.0f, 0.0f, 77)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  for (int i = 0; i < 31; ++i) battle.ExecuteFrame();
  // The timer starts full at 0.5 s and the first frame adds its 0.05 s, so the shot in frame 0
  // leaves 0.05 s over and nine more frames fill it. That shot leaves nothing over, and from then
  // on a full ten frames are needed.
  EXPECT_EQ(log.frames, (std::vector<int>{0, 9, 19, 29}));
  EXPECT_EQ(log.pairs[0], (std::pair<std::int64_t, std::int64_t>{77, 500}));
  // Four shots of 1 damage each, applied directly because the projectile speed is 0.
  EXPECT_EQ(battle._units[0].health, 100000.0f - 4.0f);
}

TEST(BuildingTurn, FastGunFiresSeveralShotsPerFrame) {
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.02f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  for (int i = 0; i < 5; ++i) battle.ExecuteFrame();
  // The remainder is carried from frame to frame: 0.02 + 0.05 = 0.07 s gives three shots with 0.01
  // s over, 0.06 s gives three with nothing over, 0.05 s gives two with 0.01 s over, and then 0.06
  // s and 0.05 s repeat as three and two.
  EXPECT_EQ(ShotsPerFrame(log, 5), (std::vector<int>{3, 3, 2, 3, 2}));
}

TEST(BuildingTurn, GunWithoutSpeedNeverFires) {
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.0f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  for (int i = 0; i < 5; ++i) battle.ExecuteFrame();
  EXPECT_TRUE(log.frames.empty());
  // The gun still takes its target; only the firing is held back. Target is an index into _units,
  // so 0 means the first unit and -1 means none.
  EXPECT_EQ(battle._buildings[0].target, 0);
}

// A tiny interval would fire millions of shots in one frame: a building
// whose interval is not a finite number of at least 0.001 s never fires.
TEST(BuildingTurn, GunWithATinyOrNonFiniteIntervalNeverFires) {
  // 0.0009 sits just below the limit. The NaN case matters because each ordered comparison with
  // NaN is false, so a plain check for "too small" would let it through.
  const float cases[] = {
      1e-8f, 2.5e-11f, 0.0009f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (float speed : cases) {
    // A fresh battle for each interval, so that no timer, target or damage carries over from the
    // case before.
    Battle battle;
    ShotLog log;
    InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, speed, 9.0f)}, log);
    ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
    for (int i = 0; i < 5; ++i) battle.ExecuteFrame();
    EXPECT_TRUE(log.frames.empty()) << speed;
    EXPECT_TRUE(battle.projectiles.empty()) << speed;
    EXPECT_EQ(battle._units[0].health, 100000.0f) << speed;
  }
  // The smallest interval allowed still fires, many shots a frame.
  Battle battle;
  ShotLog log;
  // The interval sits exactly on the limit, so the comparison has to include it.
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.001f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  battle.ExecuteFrame();
  // Only a lower bound is checked, because the exact count of shots depends on how the repeated
  // subtraction of 0.001 rounds.
  EXPECT_GE(log.frames.size(), 1u);
}

TEST(BuildingTurn, BlindRangeKeepsCloseUnitsOut) {
  // Centre (21.5, 21.5). A unit on (18, 21) stands at 3.5: inside the radius, inside the blind range.
  Data::Building mortar = MakeDefence(BuildingID::mortor, 20, 20, 3, 1.0f, 0.5f, 9.0f);
  // The range is now a ring: a target must be more than the blind range and no more than the
  // radius away, here between 4 and 9 cells.
  mortar.blindRange = 4.0f;
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {mortar}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {18, 21}));
  battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].target, -1);
  EXPECT_TRUE(log.frames.empty());
  // Moved out to 5.5 it is taken; brought back to 3.5 it is dropped.
  battle._units[0].position = {16.0f, 21.5f};
  // The position was written straight into the unit, and this frame's building turn works from it.
  // Because the unit has no priority it does not walk, so it stays where the test puts it.
  battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].target, 0);
  battle._units[0].position = {18.0f, 21.5f};
  battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].target, -1);
  // The single shot is the one from the middle frame, when the unit stood at 5.5.
  EXPECT_EQ(log.frames.size(), 1u);
}

TEST(BuildingTurn, EarliestDeployedUnitInRangeIsPreferred) {
  Battle battle;
  ShotLog log;
  // The centre is (21.5, 21.5), so the first unit stands 7 cells away and the second only 2, both
  // within the radius of 9.
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.5f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(100000, 1), {14, 21}));  // farther
  // The frame between the two deployments lets the first unit enter alone and get index 0. Units
  // queued for the same frame enter in reverse order, which would swap the indices.
  battle.ExecuteFrame();
  ASSERT_TRUE(Deploy(battle, Dummy(100000, 2), {19, 21}));  // nearer, deployed later
  battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].target, 0);
  // The log holds ids, not indices: 1 is the id of the unit at index 0.
  for (const auto& [id, target] : log.pairs) EXPECT_EQ(target, 1);
}

TEST(BuildingTurn, TargetTypesSelectGroundOrAir) {
  // Both units stand in range in each round, so only the building's target type decides who is
  // shot: id 1 flies and id 2 walks.
  Data::Unit flyer = Dummy(100000, 1);
  flyer.movement = Data::UnitMoveType::fly;
  for (const auto type : {Data::BuildingTargetType::ground, Data::BuildingTargetType::air}) {
    Data::Building b = MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.5f, 9.0f);
    b.targetType = type;
    Battle battle;
    ShotLog log;
    InitWithShotLog(battle, {b}, log);
    ASSERT_TRUE(Deploy(battle, flyer, {17, 21}));
    ASSERT_TRUE(Deploy(battle, Dummy(100000, 2), {16, 21}));
    battle.ExecuteFrame();
    // One frame with a full timer gives one shot, so the pair checked next is the gun's first
    // choice.
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(log.pairs[0].second, type == Data::BuildingTargetType::air ? 1 : 2);
  }
}

TEST(BuildingTurn, UndergroundUnitIsUnseenWhileItWalks) {
  // A miner walks from (10, 21) to a mine at (30, 20), passing the cannon's range.
  Data::Unit miner = MakeUnit(UnitID::miner, 1000, TargetPriority::resources, 9);
  miner.movement = Data::UnitMoveType::underground;
  miner.moveSpeed = 4.0f;
  // With no damage the mine stays up, so the miner keeps its target after arriving and does not
  // set off again.
  miner.damage = 0.0f;
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle,
                  {MakeDefence(BuildingID::cannon, 20, 24, 3, 1.0f, 0.5f, 11.0f),
                   MakeBuilding(BuildingID::goldmine, 30, 20, 2, 2, 100000)},
                  log);
  ASSERT_TRUE(battle.AddUnit(miner, 8, 19));
  // Both start at -1, which means "not seen yet"; frame 0 is a valid value.
  int firstShot = -1;
  int arrival = -1;
  // The limit of 200 frames ends the loop if the cannon never fires, and the test then fails in
  // the checks below instead of hanging.
  for (int i = 0; i < 200 && firstShot < 0; ++i) {
    battle.ExecuteFrame();
    // Having target 1, the mine, without a path means the walk is over. The counter has already
    // moved on when ExecuteFrame returns, so the frame just played is frameCount - 1, the
    // numbering the shot log uses.
    if (arrival < 0 && !battle._units[0].path && battle._units[0].target == 1) arrival = battle.frameCount - 1;
    if (!log.frames.empty()) firstShot = log.frames[0];
    // While a path is left the miner counts as underground, and the cannon must have no target
    // even with the miner inside its radius.
    if (battle._units[0].path) {
      EXPECT_EQ(battle._buildings[0].target, -1);
    }
  }
  ASSERT_GE(arrival, 0);
  // Shot in the frame after it arrived: defences take their turns before units.
  EXPECT_EQ(firstShot, arrival + 1);
}

TEST(BuildingTurn, InvisibleUnitIsDroppedUntilTheSpellsLastPulse) {
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.5f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  battle.ExecuteFrame();
  ASSERT_EQ(battle._buildings[0].target, 0);
  // Two pulses half a second apart: it ends in the spell turn of the 20th frame after casting.
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::invisibility, 2.0f, 2, 0.5f, 0.0f), 14, 19));
  // No frame has run since the cast, so this is the number of the frame in which the spell enters
  // and starts to count.
  const int castFrame = battle.frameCount;
  battle.ExecuteFrame();
  // The spell enters before the defences take their turns, so the gun loses its target in the very
  // first frame of the spell.
  EXPECT_EQ(battle._buildings[0].target, -1);
  // Removes the shot of frame 0, so that the first entry left is the first shot after the unit can
  // be seen again.
  log.frames.clear();
  for (int i = 0; i < 25; ++i) battle.ExecuteFrame();
  ASSERT_FALSE(log.frames.empty());
  // Two pulses of 0.5 s take 20 frames, castFrame to castFrame + 19. The spell ends in the last of
  // them, after the defences have had their turns, so they see the unit one frame later.
  EXPECT_EQ(log.frames[0], castFrame + 20);
}

TEST(BuildingTurn, FrozenBuildingTakesATargetButHoldsFire) {
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::cannon, 20, 20, 3, 1.0f, 0.5f, 9.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(), {16, 21}));
  // One pulse after 0.25 s: active through frames 1 to 5.
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::freeze, 3.0f, 1, 0.25f, 0.0f), 19, 19));
  battle.ExecuteFrame();
  // Freezing stops the attack but not the choice of a target.
  EXPECT_EQ(battle._buildings[0].target, 0);
  EXPECT_EQ(battle._buildings[0].attackTimer, static_cast<double>(0.5f));  // full, nothing gathered
  for (int i = 0; i < 4; ++i) battle.ExecuteFrame();
  EXPECT_TRUE(log.frames.empty());
  // The spell has ended in frame 4, yet no shot was fired in that frame, because spells take their
  // turn after the buildings.
  EXPECT_TRUE(battle._spells[0].done);
  battle.ExecuteFrame();
  // The full timer was kept during the freeze, so the gun fires in the first frame without it and
  // does not have to reload.
  EXPECT_EQ(log.frames, (std::vector<int>{5}));
}

TEST(BuildingTurn, InstantSplashHitsEveryUnitNearTheTarget) {
  // Splash 2: a unit 1 cell from the target takes half; one at 2 cells takes nothing.
  Data::Building b = MakeDefence(BuildingID::wizardtower, 20, 20, 3, 10.0f, 1.0f, 9.0f);
  // Splash damage falls off in a straight line with the distance from the target: damage * (1 -
  // distance / splashRange), and it is gone at the edge.
  b.splashRange = 2.0f;
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {b}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {16, 21}));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 2), {15, 21}));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 3), {14, 21}));
  Data::Unit flyer = Dummy(100, 4);
  flyer.movement = Data::UnitMoveType::fly;
  ASSERT_TRUE(Deploy(battle, flyer, {16, 22}));
  battle.ExecuteFrame();
  // Entry order is reversed: flyer, 3, 2, 1. The first in range is the flyer at distance 5.52.
  ASSERT_EQ(log.pairs.size(), 1u);
  EXPECT_EQ(log.pairs[0].second, 4);
  EXPECT_EQ(battle._units[0].health, 90.0f);  // the flyer
  // One cell from the flyer with a splash of 2 gives 10 * (1 - 1 / 2) = 5. A ground unit is hit
  // although the target flies.
  EXPECT_EQ(battle._units[3].health, 95.0f);  // unit 1, one cell off
  // Unit 3 stands 2 columns and 1 row from the flyer, about 2.24 cells, which is outside the
  // splash of 2.
  EXPECT_EQ(battle._units[1].health, 100.0f);
}

TEST(BuildingTurn, FastProjectileLandsInTheFrameItIsFired) {
  // 2 cells at 100 cells a second: 0.02 s of flight.
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {MakeDefence(BuildingID::archertower, 20, 20, 3, 7.0f, 1.0f, 9.0f, 100.0f)}, log);
  std::vector<std::int32_t> projectileIds;
  // The lambda refers to the local vector, so it may run only while this test's frame is alive.
  battle.projectileCallback = [&](std::int32_t id, V2 from, V2 to) {
    projectileIds.push_back(id);
    // A projectile starts from the building's centre, not its corner cell (20, 20), and flies to
    // the unit's position.
    EXPECT_EQ(from, (V2{21.5f, 21.5f}));
    EXPECT_EQ(to, (V2{19.5f, 21.5f}));
  };
  ASSERT_TRUE(Deploy(battle, Dummy(100), {19, 21}));
  battle.ExecuteFrame();
  // Projectile ids count up from 1.
  EXPECT_EQ(projectileIds, (std::vector<std::int32_t>{1}));
  // Projectiles move after the defences have fired, in the same frame, so 0.02 s of flight is used
  // up by the frame's 0.05 s and nothing is left in the list.
  EXPECT_TRUE(battle.projectiles.empty());
  EXPECT_EQ(battle._units[0].health, 93.0f);
}

TEST(BuildingTurn, SlowProjectileCountsDownAndHitsADeadTargetHarmlessly) {
  // 5 cells at 5 cells a second: one second, landing in the 20th frame.
  Battle battle;
  ShotLog log;
  // The reload of 10 s is far longer than the flight, so exactly one projectile exists during the
  // test.
  InitWithShotLog(battle, {MakeDefence(BuildingID::archertower, 20, 20, 3, 7.0f, 10.0f, 9.0f, 5.0f)}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(100), {16, 21}));
  battle.ExecuteFrame();
  ASSERT_EQ(battle.projectiles.size(), 1u);
  // The frame that fires the projectile already takes its own 0.05 s off the flight time.
  EXPECT_EQ(battle.projectiles[0].timer, 1.0f - 0.05f);
  for (int i = 0; i < 18; ++i) battle.ExecuteFrame();
  // After 19 frames 0.95 s have passed and about 0.05 s is left, so it must still be flying.
  EXPECT_EQ(battle.projectiles.size(), 1u);
  battle.ExecuteFrame();
  EXPECT_TRUE(battle.projectiles.empty());
  // The damage comes on landing, not on firing: one hit of 7.
  EXPECT_EQ(battle._units[0].health, 93.0f);
}

TEST(BuildingTurn, ProjectileSplashesAroundATargetThatDiedInFlight) {
  // Splash 3 at 5 cells a second from 5 cells away: one second of flight. The target dies
  // meanwhile; the hit is ignored but a unit 2 cells from the body takes a third.
  Data::Building mortar = MakeDefence(BuildingID::mortor, 20, 20, 3, 20.0f, 10.0f, 9.0f, 5.0f);
  // The splash is centred on the target when the projectile lands, and its size decides who else
  // is hit then.
  mortar.splashRange = 3.0f;
  mortar.targetType = Data::BuildingTargetType::ground;  // the flyer below is hit by splash only
  Battle battle;
  ShotLog log;
  InitWithShotLog(battle, {mortar}, log);
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {16, 21}));
  battle.ExecuteFrame();
  ASSERT_EQ(battle.projectiles.size(), 1u);
  // Writing the health directly kills the unit while it stays in _units, so the index held by the
  // projectile still points to the same body.
  battle._units[0].health = 0.0f;
  battle._units[0].position = {16.5f, 21.5f};
  Data::Unit flyer = Dummy(100, 2);
  flyer.movement = Data::UnitMoveType::fly;
  ASSERT_TRUE(Deploy(battle, flyer, {16, 23}));  // (16.5, 23.5): 2 cells from the body
  // With the firing frame this makes 20 frames, the full second of flight.
  for (int i = 0; i < 19; ++i) battle.ExecuteFrame();
  EXPECT_TRUE(battle.projectiles.empty());
  // The dead target is not pushed below zero by the hit.
  EXPECT_EQ(battle._units[0].health, 0.0f);
  // 20 * (1 - 2 / 3) is about 6.67. The expected value is written in the same form as the falloff,
  // because EXPECT_EQ on floats demands the same rounding.
  EXPECT_EQ(battle._units[1].health, 100.0f - 20.0f * (1.0f - (2.0f / 3.0f)));
}

// ---- questions of the turns ----

TEST(UnitQuestions, RageAndHasteAddUp) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  Data::Unit u = Dummy();
  u.damage = 20.0f;
  u.moveSpeed = 2.0f;
  ASSERT_TRUE(Deploy(battle, u, {10, 10}));
  // A hundred pulses of one second keep the spell alive through the whole test. Its first strength
  // raises damage by a share and its second adds cells per second to the speed.
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::rage, 5.0f, 100, 1.0f, 0.5f, 1.0f), 5, 5));
  battle.ExecuteFrame();
  // 20 * (1 + 0.5) = 30, and 2 + 1 = 3 for the speed.
  EXPECT_EQ(battle.GetUnitDamage(0), 30.0f);
  EXPECT_EQ(battle.GetUnitMoveSpeed(0), 3.0f);
  // Cast on battle cell (42, 42), far more than its radius of 5 from the unit, and its bonus is
  // expected to count all the same.
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::rage, 5.0f, 100, 1.0f, 0.5f, 1.0f), 40, 40));
  battle.ExecuteFrame();
  // Shares are summed before they are applied: 20 * (1 + 0.5 + 0.5) = 40. Multiplying them one
  // after the other would give 45.
  EXPECT_EQ(battle.GetUnitDamage(0), 40.0f);
  EXPECT_EQ(battle.GetUnitMoveSpeed(0), 4.0f);
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::haste, 5.0f, 100, 1.0f, 0.75f, 9.0f), 40, 40));
  battle.ExecuteFrame();
  EXPECT_EQ(battle.GetUnitDamage(0), 40.0f);
  // Haste takes its speed bonus from the first strength, so 0.75 is added to 4 and the 9.0 in the
  // second place has no effect. Damage is left alone.
  EXPECT_EQ(battle.GetUnitMoveSpeed(0), 4.75f);
}

TEST(UnitQuestions, BuildingInRangeUsesAColumnsByColumnsSquare) {
  Battle battle;
  // The footprint is 2 columns by 4 rows, so it fills rows 20 to 23.
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::barracks, 20, 20, 2, 4)}), SomeTime()));
  Data::Unit u = Dummy();
  u.attackRange = 1.5f;
  ASSERT_TRUE(Deploy(battle, u, {20, 24}));  // one cell below the last row
  ASSERT_TRUE(Deploy(battle, u, {20, 19}));  // one cell above the first row
  battle.ExecuteFrame();
  // Unit 1 was queued first and entered second, at (20.5, 24.5). The cells tested span rows 20 and
  // 21, the nearest centre is 3 cells away and the reach is 1.5. Row 23, one cell away, would have
  // been in reach.
  EXPECT_FALSE(battle.IsBuildingInRange(1, 0));  // rows 22 and 23 are never tested
  // Unit 0 at (20.5, 19.5) is 1 cell from the centre of cell (20, 20), which is tested.
  EXPECT_TRUE(battle.IsBuildingInRange(0, 0));
}

TEST(UnitQuestions, HugeFootprintIsTestedOnlyNearTheUnit) {
  // A corrupt record two billion cells wide must not cost two billion squared steps.
  Data::Building huge = MakeBuilding(BuildingID::barracks, 30, 30, 2000000000, 2000000000);
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({huge}), SomeTime()));
  Data::Unit u = Dummy();
  u.attackRange = 1.5f;
  ASSERT_TRUE(Deploy(battle, u, {29, 30}));
  ASSERT_TRUE(Deploy(battle, u, {10, 10}));
  battle.ExecuteFrame();
  // Entry order is reversed here too: unit 1 stands on (29, 30), one cell from the first cell of
  // the footprint, and unit 0 stands on (10, 10), about 28 cells away.
  EXPECT_TRUE(battle.IsBuildingInRange(1, 0));
  EXPECT_FALSE(battle.IsBuildingInRange(0, 0));
  // A reach this large does not fit into an integer, and converting such a float is undefined
  // behaviour in C++. The span of cells to test therefore has to be limited before any conversion.
  battle._units[0].unit.attackRange = 1e30f;
  EXPECT_TRUE(battle.IsBuildingInRange(0, 0));
  // A negative reach covers nothing, because no distance is below zero.
  battle._units[0].unit.attackRange = -1e30f;
  EXPECT_FALSE(battle.IsBuildingInRange(0, 0));
  battle._units[0].unit.attackRange = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(battle.IsBuildingInRange(0, 0));
  // A comparison with NaN is false, so no cell counts as within reach.
  battle._units[0].unit.attackRange = std::nanf("");
  EXPECT_FALSE(battle.IsBuildingInRange(0, 0));
}

struct SpellCoverCase {
  // Becomes the ending of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, and each name must be unique within the suite.
  const char* name;
  P cell;        // where the spell is cast (battle cell)
  float radius;  // the circle
  double share;  // of a 3x3 building at (20, 20), centre (21.5, 21.5), h = 1.5
};

class SpellCoverTest : public ::testing::TestWithParam<SpellCoverCase> {};

TEST_P(SpellCoverTest, ShareOfTheBuilding) {
  const SpellCoverCase& c = GetParam();
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::cannon, 20, 20, 3, 3)}), SomeTime()));
  // With 100 pulses the spell is still running after the frame, so the question can be put to it.
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::freeze, c.radius, 100, 1.0f, 0.0f), c.cell.X - 2, c.cell.Y - 2));
  battle.ExecuteFrame();
  // The arguments are the index of the building and the index of the spell. The comparison is
  // exact, so an expected share must be built with the same float steps and widened at the end.
  EXPECT_EQ(battle.GetBuildingInSpellRangePercentage(0, 0), c.share);
}

// In the first two cases the circle has the building's own centre. The building counts as reaching
// h in each direction, corners ignored, so a radius of 1.5 already covers all of it. With d = 6
// the near edge lies at 6 - 1.5 = 4.5, and a circle that only touches it covers nothing.
INSTANTIATE_TEST_SUITE_P(
    Circles, SpellCoverTest,
    ::testing::Values(SpellCoverCase{"Inside", {21, 21}, 5.0f, 1.0},
                      SpellCoverCase{"ExactlyTouchingWhole", {21, 21}, 1.5f, 1.0},
                      // d = 6: x = 4.6 - 7.5 = -2.9 (float), share |x| / 3.
                      SpellCoverCase{"JustReaching", {21, 15}, 4.6f, static_cast<double>((7.5f - 4.6f) / 3.0f)},
                      SpellCoverCase{"NearEdgeOnTheCircle", {21, 15}, 4.5f, 0.0},
                      SpellCoverCase{"HalfOutside", {21, 15}, 6.0f, 0.5},
                      SpellCoverCase{"FarAway", {40, 40}, 3.0f, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LightningCase {
  const char* name;
  P cell;
  float radius;
  float expectedDamage;
};

class LightningTest : public ::testing::TestWithParam<LightningCase> {};

TEST_P(LightningTest, DamageIsTheCeilingOfShareTimesValue) {
  const LightningCase& c = GetParam();
  Battle battle;
  std::vector<float> damage;
  // The empty arguments leave the other callbacks out; the last one reports the damage dealt to a
  // building.
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::cannon, 20, 20, 3, 3, 1000)}), SomeTime(), {}, {},
                                [&](std::int64_t, float d) { damage.push_back(d); }));
  std::vector<std::string> spellEvents;
  // One pulse after 0.05 s, which is one frame, so the spell strikes and ends within the single
  // frame run below.
  ASSERT_TRUE(battle.AddSpell(
      MakeSpell(Data::SpellID::lightning, c.radius, 1, 0.05f, 100.4f, 0.0f, 3), c.cell.X - 2, c.cell.Y - 2, {},
      [&](std::int64_t id) { spellEvents.push_back("pulse " + std::to_string(id)); },
      [&](std::int64_t id) { spellEvents.push_back("done " + std::to_string(id)); }));
  battle.ExecuteFrame();
  // The pulse is reported before the end, even when both fall into the same turn.
  EXPECT_EQ(spellEvents, (std::vector<std::string>{"pulse 3", "done 3"}));
  if (c.expectedDamage > 0.0f) {
    EXPECT_EQ(damage, (std::vector<float>{c.expectedDamage}));
  } else {
    // A building with no share is skipped: the callback is not run with a damage of 0.
    EXPECT_TRUE(damage.empty());
  }
  EXPECT_EQ(battle._buildings[0].health, 1000.0f - c.expectedDamage);
}

// The strength is 100.4. A full share gives 101, where rounding to the nearest would give 100.
INSTANTIATE_TEST_SUITE_P(Strikes, LightningTest,
                         ::testing::Values(LightningCase{"Inside", {21, 21}, 5.0f, 101.0f},
                                           LightningCase{"JustReaching", {21, 15}, 4.6f, 98.0f},
                                           LightningCase{"NearEdgeOnTheCircle", {21, 15}, 4.5f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spells, ZeroPulsesEndInTheFirstTurnAndHealingHealsTheLivingInside) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {10, 10}));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 2), {20, 20}));
  battle.ExecuteFrame();
  // The health is lowered only after the units have entered, because they start with full health
  // and healing could not be seen otherwise.
  battle._units[0].health = 50.0f;
  battle._units[1].health = 50.0f;
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::rage, 1.0f, 0, 1.0f, 5.0f), 0, 0));
  ASSERT_TRUE(battle.AddSpell(MakeSpell(Data::SpellID::healing, 3.0f, 2, 0.1f, 7.5f), 16, 17));
  battle.ExecuteFrame();
  // With no pulses to wait for, a spell is finished in its first turn whatever its interval is.
  EXPECT_TRUE(battle._spells[1].done);  // the rage (queued first, enters second)
  EXPECT_FALSE(battle._spells[0].done);
  // Only 0.05 s of the 0.1 s interval have passed, so the healing spell has not pulsed yet.
  EXPECT_EQ(battle._units[0].health, 50.0f);
  battle.ExecuteFrame();                      // 0.1 s: first pulse
  EXPECT_EQ(battle._units[0].health, 57.5f);  // unit 2 at (20, 20), 1.41 from the centre (19, 19)
  EXPECT_EQ(battle._units[1].health, 50.0f);
  for (int i = 0; i < 4; ++i) battle.ExecuteFrame();
  // Pulses fall in the second and fourth frames of the spell: 50 + 2 * 7.5 = 65. The later frames
  // add nothing, since the spell has ended.
  EXPECT_EQ(battle._units[0].health, 65.0f);
  EXPECT_TRUE(battle._spells[0].done);
}

// ---- units ----

struct WalkCase {
  const char* name;
  float attackRange;
  int frames;    // frames until the walk ends
  float finalX;  // where it stands on row 20
};

class WalkAndHitTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkAndHitTest, WalksToItsTargetAndHitsOnArrival) {
  // A melee barbarian on (10, 20) and a 3x3 storage at (20, 20): it walks the straight
  // row to the corner (20, 20) at 2 cells a second, 0.1 cells a frame. Without reach it
  // walks all 10 cells (100 frames); with a reach of 1 it stops where the first cell
  // of the footprint is 1 away (9 cells, 90 frames). It hits in the turn it stops.
  const WalkCase& c = GetParam();
  Data::Unit barbarian = MakeUnit(UnitID::barbarian, 100, TargetPriority::all, 11);
  barbarian.moveSpeed = 2.0f;
  barbarian.damage = 10.0f;
  // With no projectile speed the damage is dealt in the turn of the attack itself.
  barbarian.rangedSpeed = 0.0f;
  barbarian.attackRange = c.attackRange;
  Battle battle;
  std::vector<std::string> events;
  // The storage has 100 health and id 66. The callback reads frameCount while the frame is
  // running, so the frame number in the text is the one being played.
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::goldstorage, 20, 20, 3, 3, 100, 66)}), SomeTime(),
                                {}, {}, [&](std::int64_t id, float d) {
                                  events.push_back("damaged " + std::to_string(id) + " " + std::to_string(d) +
                                                   " frame " + std::to_string(battle.frameCount));
                                }));
  // Of the callbacks, the second reports a hit with the ids of attacker and target, and the last
  // reports that a target was chosen. The empty ones are left out.
  ASSERT_TRUE(battle.AddUnit(
      barbarian, 8, 18, {},
      [&](std::int64_t id, std::int64_t t) { events.push_back("hit " + std::to_string(id) + " " + std::to_string(t)); },
      {}, {}, {}, [&](std::int64_t id) { events.push_back("target " + std::to_string(id)); }));
  battle.ExecuteFrame();
  ASSERT_EQ(battle._units[0].target, 0);
  ASSERT_TRUE(battle._units[0].path.has_value());
  const Battle::Path path = *battle._units[0].path;
  EXPECT_EQ(path.points.front(), (P{10, 20}));
  EXPECT_EQ(path.points.back(), (P{20, 20}));
  // Length of the path divided by the speed: 10 cells at 2 cells a second is 5 s.
  EXPECT_EQ(battle._units[0].pathTime, static_cast<double>(10.0f / 2.0f));
  // In its first turn it chose and then walked with the frame's whole time.
  EXPECT_EQ(battle._units[0].pathTraveledTime, static_cast<double>(Data::battleFrameRate));
  EXPECT_TRUE(battle._units[0].moving);
  int frames = 1;
  // The path is cleared on arrival, which ends the loop; the limit keeps a unit that does not
  // arrive from running for ever.
  while (battle._units[0].path && frames < 200) {
    battle.ExecuteFrame();
    ++frames;
  }
  EXPECT_EQ(frames, c.frames);
  // Without reach it ends on the centre of cell (20, 20); with a reach of 1 it stops 1 cell before
  // that centre, at 20.5 - 1 = 19.5.
  EXPECT_EQ(battle._units[0].position, (V2{c.finalX, 20.5f}));
  // Frames are numbered from 0, so the last of 100 frames is frame 99.
  const std::string hitFrame = std::to_string(c.frames - 1);
  // The damage is reported before the hit that caused it. std::to_string prints a float with six
  // decimals, hence 10.000000.
  EXPECT_EQ(events, (std::vector<std::string>{"target 11", "damaged 66 10.000000 frame " + hitFrame, "hit 11 66"}));
  // Then once a second until the storage falls after ten hits.
  for (int i = 0; i < 200; ++i) battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[0].health, 0.0f);
  // Three events came with the first hit, the choice of target included. Each of the other nine
  // hits adds a damage and a hit event. They need 9 s, and 200 frames give 10 s.
  EXPECT_EQ(events.size(), 3u + 2u * 9u);  // nine more hits; nothing left to choose afterwards
  // A fallen building is no candidate any more, so the unit is left without a target and stands
  // still.
  EXPECT_EQ(battle._units[0].target, -1);
  EXPECT_FALSE(battle._units[0].moving);
}

INSTANTIATE_TEST_SUITE_P(Reach, WalkAndHitTest,
                         ::testing::Values(WalkCase{"NoReach", 0.0f, 100, 20.5f}, WalkCase{"OneCell", 1.0f, 90, 19.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnitTurn, PriorityFallsBackToAnyBuildingAndNoneNeverMoves) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize(
      ToBattle({MakeBuilding(BuildingID::goldmine, 20, 20, 2, 2), MakeBuilding(BuildingID::barracks, 30, 30, 3, 3)}),
      SomeTime()));
  // There is no defence in this base, so the preferred class is empty and the choice falls back to
  // the nearest building, the mine at index 0.
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::giant, 100, TargetPriority::defenses), 8, 8));
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::giant, 100, TargetPriority::none), 9, 9));
  battle.ExecuteFrame();
  // Entry order reversed: [0] is the idle one.
  EXPECT_EQ(battle._units[1].target, 0);  // nearest of any class
  EXPECT_EQ(battle._units[0].target, -1);
  for (int i = 0; i < 20; ++i) battle.ExecuteFrame();
  // Deployed at (9, 9), it stands on battle cell (11, 11) and is still on that cell's centre after
  // 21 frames.
  EXPECT_EQ(battle._units[0].position, (V2{11.5f, 11.5f}));
}

TEST(UnitTurn, PreferredClassIsChosenOverNearerBuildings) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize(
      ToBattle({MakeBuilding(BuildingID::barracks, 12, 12, 3, 3), MakeBuilding(BuildingID::elixirstorage, 30, 30, 3, 3),
                MakeBuilding(BuildingID::cannon, 40, 40, 3, 3)}),
      SomeTime()));
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::giant, 100, TargetPriority::defenses), 8, 8));
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::goblin, 100, TargetPriority::resources), 8, 8));
  // The barracks right beside both units is passed over, because a preferred class with a building
  // in it is searched alone.
  battle.ExecuteFrame();
  EXPECT_EQ(battle._units[0].target, 1);  // the goblin
  EXPECT_EQ(battle._units[1].target, 2);  // the giant
}

// The first building has index 0 and the second index 1, so swapping their kinds changes the class
// but not the place.
struct TieTargetCase {
  const char* name;
  BuildingID first;
  BuildingID second;
  int expected;  // index of the building chosen
};

class EqualDistanceTargetTest : public ::testing::TestWithParam<TieTargetCase> {};

TEST_P(EqualDistanceTargetTest, LaterEntryOfTheMergedMapWins) {
  // Two 2x2 buildings mirrored about the unit's column: centres (15, 21) and (26, 21),
  // the unit at (20.5, 20.5), both 5.52 away.
  const TieTargetCase& c = GetParam();
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(c.first, 14, 20, 2, 2), MakeBuilding(c.second, 25, 20, 2, 2)}),
                                SomeTime()));
  // Battle cell (20, 20), and the unit stands on its centre.
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::barbarian, 100, TargetPriority::all), 18, 18));
  battle.ExecuteFrame();
  // Candidates are kept in one map per class. Both buildings must appear in them, otherwise the
  // choice below would not be a tie at all.
  ASSERT_EQ(battle._units[0].otherTargets.size() + battle._units[0].resourceTargets.size() +
                battle._units[0].defenceTargets.size(),
            2u);
  EXPECT_EQ(battle._units[0].target, c.expected);
}

// The merged order is other buildings, then resources, then defences, with rising indices within a
// class. At equal distance a later entry replaces an earlier one. A cannon at index 0 therefore
// beats barracks at index 1, while of two other buildings the one with index 1 wins.
INSTANTIATE_TEST_SUITE_P(
    Classes, EqualDistanceTargetTest,
    ::testing::Values(TieTargetCase{"SameClassLaterBuilding", BuildingID::barracks, BuildingID::laboratory, 1},
                      TieTargetCase{"DefenceAfterOther", BuildingID::cannon, BuildingID::barracks, 0},
                      TieTargetCase{"ResourceAfterOther", BuildingID::goldmine, BuildingID::armycamp, 0},
                      TieTargetCase{"DefenceAfterResource", BuildingID::cannon, BuildingID::goldmine, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitTurn, NeverAttackedKindsAndWallsAreNoCandidates) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize(
      ToBattle({MakeBuilding(BuildingID::wall, 40, 5, 1, 1), MakeBuilding(BuildingID::decoration, 14, 14, 1, 1),
                MakeBuilding(BuildingID::skeletontrap, 16, 16, 1, 1),
                MakeBuilding(BuildingID::clancastle, 30, 30, 3, 3)}),
      SomeTime()));
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::barbarian, 100, TargetPriority::all), 8, 8));
  battle.ExecuteFrame();
  // Worked out with the same function as in the battle, so the float in the map can be compared
  // exactly.
  const float d = V2::Distance(V2{31.5f, 31.5f}, V2{10.5f, 10.5f});
  // The keys are building indices. Only the clan castle at index 3 is listed, although the
  // decoration and the trap are much nearer.
  EXPECT_EQ(battle._units[0].otherTargets, (Battle::TargetMap{{3, d}}));
  EXPECT_EQ(battle._units[0].target, 3);
}

TEST(UnitTurn, RangedUnitStopsInRangeAndShootsProjectiles) {
  Data::Unit archer = MakeUnit(UnitID::archer, 100, TargetPriority::all, 5);
  archer.attackRange = 3.5f;
  archer.rangedSpeed = 10.0f;
  archer.moveSpeed = 2.0f;
  archer.damage = 8.0f;
  archer.attackSpeed = 0.5f;
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::barracks, 20, 20, 3, 3, 1000)}), SomeTime()));
  std::vector<std::int32_t> ids;
  // The projectile aims at the centre of the building, while the reach is measured to the nearest
  // cell of the footprint, so the two distances differ.
  battle.projectileCallback = [&](std::int32_t id, V2, V2 to) {
    ids.push_back(id);
    EXPECT_EQ(to, (V2{21.5f, 21.5f}));
  };
  ASSERT_TRUE(battle.AddUnit(archer, 8, 18));
  for (int i = 0; i < 200 && ids.empty(); ++i) battle.ExecuteFrame();
  ASSERT_EQ(ids.size(), 1u);
  const Battle::Unit& u = battle._units[0];
  EXPECT_FALSE(u.path.has_value());
  EXPECT_TRUE(battle.IsBuildingInRange(0, 0));
  // It started at 10.5 and walked 6.5 cells, so the walk ends as soon as the reach of 3.5 is
  // enough.
  EXPECT_EQ(u.position.x, 17.0f);  // 3.5 from the centre of cell (20, 20)
  // About 4.6 cells at 10 cells a second take nearly half a second, so the projectile is still
  // flying after the frame that fired it.
  ASSERT_EQ(battle.projectiles.size(), 1u);
  EXPECT_EQ(battle.projectiles[0].type, Battle::TargetType::building);
  EXPECT_EQ(battle.projectiles[0].damage, 8.0f);
}

TEST(UnitTurn, PreferredTargetTakesTheMultiplier) {
  Data::Unit giant = MakeUnit(UnitID::giant, 100, TargetPriority::defenses);
  giant.damage = 10.0f;
  // Applied when the building hit belongs to the preferred class: 10 * 2.5 = 25.
  giant.priorityMultiplier = 2.5f;
  Battle battle;
  std::vector<float> damage;
  ASSERT_TRUE(battle.Initialize(ToBattle({MakeBuilding(BuildingID::cannon, 10, 10, 3, 3, 1000)}), SomeTime(), {}, {},
                                [&](std::int64_t, float d) { damage.push_back(d); }));
  ASSERT_TRUE(battle.AddUnit(giant, 6, 8));  // on the corner (8, 10)... next to the footprint
  // Ends with the frame of the first hit, so the list holds a single value to compare.
  for (int i = 0; i < 100 && damage.empty(); ++i) battle.ExecuteFrame();
  EXPECT_EQ(damage, (std::vector<float>{25.0f}));
}

TEST(UnitTurn, WallbreakerDiesAfterItsFirstHit) {
  Data::Unit breaker = MakeUnit(UnitID::wallbreaker, 20, TargetPriority::walls, 4);
  breaker.damage = 50.0f;
  breaker.priorityMultiplier = 10.0f;
  breaker.rangedSpeed = 0.0f;
  // The cannon stands behind the line of walls and has index 0; the walls follow from index 1.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 30, 19, 3, 3)};
  for (int y = 10; y <= 30; ++y) base.push_back(MakeBuilding(BuildingID::wall, 25, y, 1, 1, 1000));
  Battle battle;
  std::vector<std::string> events;
  ASSERT_TRUE(battle.Initialize(ToBattle(base), SomeTime(), {}, {},
                                [&](std::int64_t, float d) { events.push_back("damage " + std::to_string(d)); }));
  ASSERT_TRUE(battle.AddUnit(
      breaker, 18, 18, {}, [&](std::int64_t, std::int64_t) { events.push_back("hit"); },
      [&](std::int64_t id) { events.push_back("died " + std::to_string(id)); }));
  battle.ExecuteFrame();
  for (int i = 0; i < 2000 && battle._units[0].health > 0.0f; ++i) battle.ExecuteFrame();
  // 50 damage times 10 for the preferred class is 500. The order matters: the damage is dealt and
  // the hit reported before the breaker dies of its own attack.
  EXPECT_EQ(events, (std::vector<std::string>{"damage 500.000000", "hit", "died 4"}));
  EXPECT_EQ(battle._units[0].health, 0.0f);
  // The dead unit keeps its target, so it can still be used as an index. A value of -1 would turn
  // into a huge index after the cast.
  const Battle::Building& wall = battle._buildings[static_cast<std::size_t>(battle._units[0].target)];
  EXPECT_EQ(wall.building.id, BuildingID::wall);
  EXPECT_EQ(wall.health, 500.0f);
}

TEST(UnitTurn, WalkerBreaksTheWallThenGoesOnToTheBuildingBehind) {
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 20, 20, 3, 3, 30)};
  // The line covers 49 rows, and the wall on row y has index 1 + y because the cannon comes first.
  for (int y = 0; y <= 48; ++y) base.push_back(MakeBuilding(BuildingID::wall, 15, y, 1, 1, 30));
  Data::Unit u = MakeUnit(UnitID::barbarian, 100, TargetPriority::all);
  u.damage = 10.0f;
  u.moveSpeed = 4.0f;
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle(base), SomeTime()));
  ASSERT_TRUE(battle.AddUnit(u, 8, 18));  // battle cell (10, 20)
  battle.ExecuteFrame();
  // The unit walks along row 20, so the wall in its way is the one on that row, index 21. It
  // becomes the target to attack.
  EXPECT_EQ(battle._units[0].target, 1 + 20);
  // The building the unit is really heading for is remembered while it breaks the wall, so that it
  // can go on afterwards.
  EXPECT_EQ(battle._units[0].mainTarget, 0);
  for (int i = 0; i < 400 && battle._buildings[0].health > 0.0f; ++i) battle.ExecuteFrame();
  EXPECT_EQ(battle._buildings[1 + 20].health, 0.0f);
  EXPECT_EQ(battle._buildings[0].health, 0.0f);
  // The wall's cell spans x from 15 to 16, so a value above 16 means the unit has passed through
  // the gap.
  EXPECT_GT(battle._units[0].position.x, 16.0f);
}

TEST(UnitTurn, WallPriorityUnitWhoseMainTargetFellEndsItsChainOfTurns) {
  // A unit of priority walls standing next to the ring of an enclosed cannon, holding a
  // main target that has fallen: it takes the ring's wall, drops it at once (its main
  // target is gone) without spending time and would take it again for ever.
  std::vector<Data::Building> base{MakeBuilding(BuildingID::cannon, 30, 19, 3, 3),
                                   MakeBuilding(BuildingID::goldmine, 5, 5, 2, 2)};
  // Rows 17 and 23 with columns 28 and 34 form a closed ring around the cannon. The column loop
  // leaves out the corners, which are already placed here.
  for (int x = 28; x <= 34; ++x) {
    base.push_back(MakeBuilding(BuildingID::wall, x, 17, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, x, 23, 1, 1));
  }
  for (int y = 18; y <= 22; ++y) {
    base.push_back(MakeBuilding(BuildingID::wall, 28, y, 1, 1));
    base.push_back(MakeBuilding(BuildingID::wall, 34, y, 1, 1));
  }
  Battle battle;
  ASSERT_TRUE(battle.Initialize(ToBattle(base), SomeTime()));
  // Brought down before the first frame through the building's own damage method, so the battle
  // treats it as a building that fell in play.
  battle._buildings[1].TakeDamage(1000.0f, battle);  // the fallen main target
  int targetChoices = 0;
  ASSERT_TRUE(battle.AddUnit(MakeUnit(UnitID::barbarian, 100, TargetPriority::walls), 25, 17, {}, {}, {}, {}, {},
                             [&](std::int64_t) { ++targetChoices; }));
  // AddUnit only queues the unit; it enters at the next frame. Setting the main target on the
  // queued entry is what lets its first turn start with one that has fallen.
  battle._unitsToAdd[0].unit.mainTarget = 1;
  battle.ExecuteFrame();
  battle.ExecuteFrame();
  const Battle::Unit& u = battle._units[0];
  EXPECT_EQ(battle._buildings[static_cast<std::size_t>(u.target)].building.id, BuildingID::wall);
  // Still on the centre of cell (27, 19), where it was deployed: the chain ended without a step.
  EXPECT_EQ(u.position, (V2{27.5f, 19.5f}));
  // One choice in the first turn, one more in each follow-up that used no time.
  EXPECT_LE(targetChoices, 4);
  // At least one choice in each of the two frames, and with one follow-up each at most four.
  // Without a limit on turns that use no time, ExecuteFrame would not return.
  EXPECT_GE(targetChoices, 2);
}

// ---- the healer ----

namespace {

Data::Unit Healer(float attackRange, float rangedSpeed = 0.0f) {
  // The priority is none, as for the idle dummy, yet a healer still looks for wounded units: its
  // targets are units, and building classes play no part.
  Data::Unit h = MakeUnit(UnitID::healer, 100, TargetPriority::none, 99);
  h.attackRange = attackRange;
  // At 0 the healing is applied in the turn itself; above 0 it travels as a projectile.
  h.rangedSpeed = rangedSpeed;
  h.damage = 12.0f;
  h.moveSpeed = 2.0f;
  h.attackSpeed = 1.0f;
  return h;
}

}  // namespace

struct HealerCase {
  const char* name;
  float attackRange;
  P woundedCell;
  bool heals;
};

class HealerReachTest : public ::testing::TestWithParam<HealerCase> {};

TEST_P(HealerReachTest, HealsWhenRangeCoversDistancePlusOneCell) {
  const HealerCase& c = GetParam();
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  std::vector<std::pair<std::int64_t, std::int64_t>> attacks;
  ASSERT_TRUE(battle.AddUnit(Dummy(100, 1), c.woundedCell.X - 2, c.woundedCell.Y - 2));
  // The wounded unit enters in a frame of its own and gets index 0; the healer follows and gets
  // index 1.
  battle.ExecuteFrame();
  battle._units[0].health = 40.0f;
  ASSERT_TRUE(battle.AddUnit(Healer(c.attackRange), 8, 8, {},
                             [&](std::int64_t id, std::int64_t t) { attacks.emplace_back(id, t); }));
  battle.ExecuteFrame();
  const Battle::Unit& healer = battle._units[1];
  EXPECT_EQ(healer.target, 0);
  if (c.heals) {
    // The first value is the healer's id. The second is 0 and not the id 1 the wounded unit was
    // given.
    EXPECT_EQ(attacks, (std::vector<std::pair<std::int64_t, std::int64_t>>{{99, 0}}));
    EXPECT_EQ(battle._units[0].health, 52.0f);
    EXPECT_FALSE(healer.moving);
    EXPECT_EQ(healer.position, (V2{10.5f, 10.5f}));
  } else {
    EXPECT_TRUE(attacks.empty());
    // Too far to heal, it uses its first turn to move closer and reports no attack.
    EXPECT_TRUE(healer.moving);
    EXPECT_EQ(healer.position.y, 10.5f);
    // One frame's step: 2 cells a second for 0.05 s. The target is on the same row, so only x
    // changes.
    EXPECT_EQ(healer.position.x, 10.5f + 0.1f);
  }
}

// The healer stands on cell (10, 10) with a range of 3. Cell (12, 10) is 2 away and 2 + 1 = 3 is
// just covered; cell (13, 10) is 3 away and would need 4.
INSTANTIATE_TEST_SUITE_P(Distances, HealerReachTest,
                         ::testing::Values(HealerCase{"TwoCellsAway", 3.0f, {12, 10}, true},
                                           HealerCase{"TwoAndAHalfCellsAway", 3.0f, {13, 10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Healer, PicksTheNearestWoundedGroundUnitAndHealsNeighboursBySplash) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  Data::Unit flyer = Dummy(100, 1);
  flyer.movement = Data::UnitMoveType::fly;
  Data::Unit near = Dummy(100, 2);
  near.splashRange = 4.0f;  // the receiver's own splash range decides
  ASSERT_TRUE(Deploy(battle, flyer, {11, 10}));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 3), {14, 10}));
  ASSERT_TRUE(Deploy(battle, near, {16, 10}));
  battle.ExecuteFrame();
  // Entry order: near (16), 3 (14), flyer (11).
  for (Battle::Unit& u : battle._units) u.health = 40.0f;
  // Unit 3 is 4 cells away, so a range of 5 is exactly enough to heal it without moving.
  ASSERT_TRUE(Deploy(battle, Healer(5.0f), {10, 10}));
  battle.ExecuteFrame();
  EXPECT_EQ(battle._units[3].target, 1);  // unit 3 at 4 cells; the flyer is never chosen
  EXPECT_EQ(battle._units[1].health, 52.0f);
  // The neighbour stands 2 cells from the healed unit and has a splash range of 4, so it gets half
  // of 12 and ends at 46.
  EXPECT_EQ(battle._units[0].health, 40.0f + 12.0f * (1.0f - (2.0f / 4.0f)));
  EXPECT_EQ(battle._units[2].health, 40.0f);
}

TEST(Healer, RangedHealerSendsAHealProjectile) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {12, 10}));
  battle.ExecuteFrame();
  battle._units[0].health = 40.0f;
  ASSERT_TRUE(Deploy(battle, Healer(3.0f, 100.0f), {10, 10}));
  battle.ExecuteFrame();
  ASSERT_EQ(battle.projectiles.size(), 0u);  // 2 cells at 100 a second: lands at once
  // The projectile heals on landing, by the same amount as a direct heal.
  EXPECT_EQ(battle._units[0].health, 52.0f);
}

TEST(Healer, StandingOnItsTargetNeverGoesNotANumber) {
  // Range below one cell: even at distance 0 it is "too far", and a step toward the
  // target would divide by zero.
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {10, 10}));
  battle.ExecuteFrame();
  battle._units[0].health = 40.0f;
  ASSERT_TRUE(Deploy(battle, Healer(0.5f), {10, 10}));
  for (int i = 0; i < 5; ++i) battle.ExecuteFrame();
  const Battle::Unit& healer = battle._units[1];
  // It keeps its target although it can neither heal it nor get any closer.
  EXPECT_EQ(healer.target, 0);
  // Checked before the position, because NaN is unequal to itself and a plain mismatch would hide
  // the cause.
  EXPECT_FALSE(std::isnan(healer.position.x));
  EXPECT_FALSE(std::isnan(healer.position.y));
  EXPECT_EQ(healer.position, (V2{10.5f, 10.5f}));
}

TEST(Healer, DropsAHealedTargetAndIdlesWithoutWounded) {
  Battle battle;
  ASSERT_TRUE(battle.Initialize({}, SomeTime()));
  ASSERT_TRUE(Deploy(battle, Dummy(100, 1), {12, 10}));
  battle.ExecuteFrame();
  battle._units[0].health = 95.0f;
  ASSERT_TRUE(Deploy(battle, Healer(3.0f), {10, 10}));
  battle.ExecuteFrame();
  // 95 + 12 would be 107; healing stops at the full health of 100.
  EXPECT_EQ(battle._units[0].health, 100.0f);
  battle.ExecuteFrame();
  // The target is dropped only in the healer's next turn. With nobody else wounded it takes no new
  // one, and the healer itself stays put.
  EXPECT_EQ(battle._units[1].target, -1);
  EXPECT_FALSE(battle._units[1].moving);
}
