// The reference battle: its base and army are what they claim to be, and the frames a battle
// produced, fed again into a fresh battle, give the same state after every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/reference_battle.h"
#include "data/building_limits.h"
#include "data/codec.h"
#include "data/enums.h"
#include "data/settings.h"

namespace {

using Data::BuildingID;

class ReferenceBattleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { scripted_ = new ReferenceBattle::Outcome(ReferenceBattle::RunScripted()); }
  static void TearDownTestSuite() {
    delete scripted_;
    scripted_ = nullptr;
  }
  static ReferenceBattle::Outcome* scripted_;
};

ReferenceBattle::Outcome* ReferenceBattleTest::scripted_ = nullptr;

// The stored digests (every 100th frame and the final line) pin the battle's rules, which
// the cross-compiler comparison alone cannot see: a rule every compiler computes alike
// changes both runs the same way. A rule change must change the file on purpose.
TEST_F(ReferenceBattleTest, MatchesTheStoredDigests) {
  const ReferenceBattle::Outcome& run = *scripted_;
  std::ifstream in(BASEFRONT_TEST_DATA "/reference_battle.digest");
  ASSERT_TRUE(in) << "tests/data/reference_battle.digest is missing";
  std::string line;
  std::size_t frames = 0;
  bool final = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("final ")) {
      EXPECT_EQ(ReferenceBattle::FinalLine(run), line);
      final = true;
      continue;
    }
    std::size_t frame = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "frame %zu", &frame), 1) << line;
    ASSERT_TRUE(frame >= 1 && frame <= run.frameDigests.size()) << "the battle ended before " << line;
    // Only the first difference: the later ones follow from it.
    ASSERT_EQ(ReferenceBattle::FrameLine(run, frame), line) << "the battle first differs by frame " << frame;
    ++frames;
  }
  EXPECT_TRUE(final);
  EXPECT_EQ(frames, run.frameDigests.size() / 100);
}

TEST_F(ReferenceBattleTest, ReplayOfTheRecordedFramesGivesTheSameStateEveryFrame) {
  const ReferenceBattle::Outcome& run = *scripted_;
  const ReferenceBattle::Outcome replay = ReferenceBattle::Replay(run.frames_played, run.frames);
  ASSERT_EQ(replay.frameDigests.size(), run.frameDigests.size());
  for (size_t i = 0; i < run.frameDigests.size(); ++i) {
    ASSERT_EQ(replay.frameDigests[i], run.frameDigests[i]) << "first difference after frame " << i + 1;
  }
  EXPECT_EQ(replay.finalDigest, run.finalDigest);
  EXPECT_EQ(replay.stars, run.stars);
  EXPECT_EQ(replay.percentage, run.percentage);
  EXPECT_EQ(replay.loot.lootedGold, run.loot.lootedGold);
  EXPECT_EQ(replay.pathSearches, run.pathSearches);
}

// Stored battles travel as compressed XML: the frames survive that trip bit for bit, and so does
// the battle replayed from them.
TEST_F(ReferenceBattleTest, ReplayFromStoredFramesAfterTheCodecTrip) {
  const ReferenceBattle::Outcome& run = *scripted_;
  const std::string xml = Data::Serialize(run.frames_played);
  const std::string back = Data::Decompress(Data::Compress(xml));
  const std::optional<std::vector<Data::BattleFrame>> frames = Data::Desrialize<std::vector<Data::BattleFrame>>(back);
  ASSERT_TRUE(frames.has_value());
  EXPECT_EQ(*frames, run.frames_played);
  const ReferenceBattle::Outcome replay = ReferenceBattle::Replay(*frames, run.frames);
  EXPECT_EQ(replay.finalDigest, run.finalDigest);
  EXPECT_EQ(replay.frameDigests, run.frameDigests);
}

TEST_F(ReferenceBattleTest, TheDigestSeesAOneCellChange) {
  std::vector<Data::BattleFrame> frames = scripted_->frames_played;
  ASSERT_FALSE(frames.empty());
  ASSERT_FALSE(frames[0].units.empty());
  frames[0].units[0].y += 1;
  const ReferenceBattle::Outcome moved = ReferenceBattle::Replay(frames, scripted_->frames);
  // The giant walks a different way at first; later the battles may well meet again.
  EXPECT_NE(moved.frameDigests.front(), scripted_->frameDigests.front());
}

// About 200 housing space over every unit role, and four spells, deployed in several waves.
TEST_F(ReferenceBattleTest, TheArmyCoversEveryRoleInWaves) {
  const ReferenceBattle::Outcome& run = *scripted_;
  EXPECT_EQ(run.unitsDeployed, 200);
  std::set<Data::UnitID> kinds;
  std::set<Data::TargetPriority> priorities;
  bool flyer = false, ranged = false, melee = false;
  int spells = 0;
  std::set<Data::SpellID> spellKinds;
  for (const Data::BattleFrame& f : run.frames_played) {
    for (const Data::BattleFrameUnit& u : f.units) {
      ASSERT_TRUE(u.unit.has_value());
      kinds.insert(u.unit->id);
      priorities.insert(u.unit->priority);
      flyer |= u.unit->movement == Data::UnitMoveType::fly;
      ranged |= u.unit->attackRange > 0.0f && u.unit->rangedSpeed > 0.0f;
      melee |= u.unit->attackRange == 0.0f;
      EXPECT_GE(u.x, -2);
      EXPECT_LE(u.x, 46);
    }
    for (const Data::BattleFrameSpell& s : f.spells) {
      ASSERT_TRUE(s.spell.has_value() && s.spell->server.has_value());
      spellKinds.insert(s.spell->id);
      ++spells;
    }
  }
  EXPECT_TRUE(kinds.count(Data::UnitID::healer));
  EXPECT_TRUE(kinds.count(Data::UnitID::wallbreaker));
  EXPECT_TRUE(priorities.count(Data::TargetPriority::defenses));
  EXPECT_TRUE(priorities.count(Data::TargetPriority::walls));
  EXPECT_TRUE(flyer && ranged && melee);
  EXPECT_EQ(spells, 4);
  EXPECT_EQ(spellKinds.size(), 4u);
  EXPECT_GE(run.frames_played.size(), 7u);  // waves and spells land in different frames
  // It is a real battle: buildings fall, loot is taken, paths are searched.
  EXPECT_GT(run.percentage, 0.0);
  EXPECT_GT(run.loot.lootedGold, 0);
  EXPECT_GT(run.pathSearches, 100u);
}

// Every kind of the town-hall 10 row but the traps, as many as the row allows, at its highest
// level, inside the base, footprints apart, and one closed ring of walls around the core.
TEST(ReferenceBase, FollowsTheTownhallTenRow) {
  const std::vector<Data::Building> base = ReferenceBattle::BaseRecords();
  std::map<std::string, int> counts;
  std::set<std::pair<int, int>> taken;
  std::set<long long> ids;
  int walls = 0;
  double shares = 0.0;
  for (const Data::Building& b : base) {
    ASSERT_GE(b.x, 0);
    ASSERT_GE(b.y, 0);
    ASSERT_LE(b.x + b.columns, Data::gridSize);
    ASSERT_LE(b.y + b.rows, Data::gridSize);
    for (int x = b.x; x < b.x + b.columns; ++x)
      for (int y = b.y; y < b.y + b.rows; ++y) EXPECT_TRUE(taken.insert({x, y}).second) << x << "," << y;
    EXPECT_TRUE(ids.insert(b.databaseID).second);
    if (b.id == BuildingID::wall) {
      ++walls;
      EXPECT_EQ(b.percentage, 0.0);
      EXPECT_TRUE(b.x == 12 || b.x == 32 || b.y == 12 || b.y == 32);
      continue;
    }
    const std::string name(Data::NameOf(b.id).value());
    ++counts[name];
    shares += b.percentage;
    const auto limit = Data::GetBuildingLimits(10, name);
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(b.level, limit->maxLevel);
  }
  EXPECT_EQ(walls, 80);
  EXPECT_NEAR(shares, 1.0, 1e-12);
  const auto row = Data::GetTownHallLimits(10);
  ASSERT_TRUE(row && row->buildings);
  int buildings = 0;
  for (const Data::BuildingCount& entry : *row->buildings) {
    const auto id = Data::EnumFromName<BuildingID>(entry.id);
    if (!id || *id == BuildingID::wall || (*id >= BuildingID::boomb && *id <= BuildingID::skeletontrap)) continue;
    EXPECT_EQ(counts[entry.id], entry.count) << entry.id;
    buildings += entry.count;
  }
  EXPECT_EQ(buildings, 82);
  EXPECT_EQ(static_cast<int>(base.size()), buildings + walls);
}

}  // namespace
