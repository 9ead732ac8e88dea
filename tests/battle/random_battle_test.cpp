// The random battles with every shortcut on (kept answers, skipped repeats) and with every
// question worked out afresh: the same state after every frame, bit for bit. A kept answer that
// outlived a fallen wall or a destroyed building shows here as a different digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "battle/random_battle.h"
#include "data/building_limits.h"
#include "data/settings.h"

namespace {

class RandomBattles : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomBattles, ShortcutsChangeNoBit) {
  const std::uint32_t seed = GetParam();
  ReferenceBattle::RunHooks plain;
  plain.setUp = [](Battle& battle) { battle.SetRepeatShortcuts(false); };
  const ReferenceBattle::Outcome fast = RandomBattle::Run(seed);
  const ReferenceBattle::Outcome slow = RandomBattle::Run(seed, plain);
  ASSERT_EQ(fast.frameDigests.size(), slow.frameDigests.size());
  for (size_t i = 0; i < fast.frameDigests.size(); ++i) {
    ASSERT_EQ(fast.frameDigests[i], slow.frameDigests[i]) << "seed " << seed << " frame " << i + 1;
  }
  EXPECT_EQ(fast.finalDigest, slow.finalDigest);
  EXPECT_GT(fast.unitsDeployed, 0);
  EXPECT_EQ(slow.pathSearchesFromMemory, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBattles, ::testing::ValuesIn(RandomBattle::Seeds()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "seed" + std::to_string(info.param) + "_th" +
                                  std::to_string(RandomBattle::TownhallLevel(info.param));
                         });

// The bases are what their rows allow: footprints inside the base and apart from each other, no
// more walls than the row has, and a town hall.
TEST(RandomBattleBases, KeepToTheirRow) {
  for (std::uint32_t seed : RandomBattle::Seeds()) {
    const auto records = RandomBattle::BaseRecords(seed);
    std::set<std::pair<int, int>> taken;
    int walls = 0, halls = 0;
    for (const Data::Building& b : records) {
      walls += b.id == Data::BuildingID::wall ? 1 : 0;
      halls += b.id == Data::BuildingID::townhall ? 1 : 0;
      for (int x = b.x; x < b.x + b.columns; ++x) {
        for (int y = b.y; y < b.y + b.rows; ++y) {
          ASSERT_TRUE(x >= 0 && y >= 0 && x < Data::gridSize && y < Data::gridSize) << "seed " << seed;
          ASSERT_TRUE(taken.insert({x, y}).second) << "seed " << seed << " cell " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(halls, 1) << "seed " << seed;
    const auto limit = Data::GetBuildingLimits(RandomBattle::TownhallLevel(seed), "wall");
    EXPECT_LE(walls, limit ? limit->count : 0) << "seed " << seed;
  }
}

}  // namespace
