/*
 * Guards the settings that other code depends on: which clan ranks may perform restricted actions,
 * and the exact types and values of a few constants. The permission tables are plain lists of rank
 * numbers, so the tests check both their contents and the lookup that searches them.
 */
#include "data/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "data/enums.h"

namespace {

constexpr std::int32_t Rank(Data::ClanRank r) { return static_cast<std::int32_t>(r); }

TEST(Settings, PermissionTablesAllowLeaderAndCoLeaderOnly) {
  const std::span<const std::int32_t> tables[] = {
      Data::clanRanksWithEditPermission,           Data::clanRanksWithWarPermission,
      Data::clanRanksWithKickMembersPermission,    Data::clanRanksWithAcceptJoinRequstsPermission,
      Data::clanRanksWithPromoteMembersPermission,
  };
  struct Case {
    Data::ClanRank rank;
    bool allowed;
  };
  const Case cases[] = {
      {Data::ClanRank::leader, true},
      {Data::ClanRank::coleader, true},
      {Data::ClanRank::elder, false},
      {Data::ClanRank::member, false},
  };
  for (std::size_t t = 0; t < std::size(tables); ++t) {
    ASSERT_EQ(tables[t].size(), 2u);
    EXPECT_EQ(tables[t][0], 1);
    EXPECT_EQ(tables[t][1], 2);
    for (const auto& c : cases)
      EXPECT_EQ(Data::RankHasPermission(tables[t], Rank(c.rank)), c.allowed) << t << " rank " << Rank(c.rank);
    // Numbers outside the list must be refused, not only the named ranks.
    EXPECT_FALSE(Data::RankHasPermission(tables[t], -1));
    EXPECT_FALSE(Data::RankHasPermission(tables[t], 4));
  }
}

TEST(Settings, WidthsAndValuesTheServerShares) {
  // The types are compared at compile time, const included, because changing float to double would
  // alter later arithmetic.
  static_assert(std::is_same_v<decltype(Data::gridCellSize), const float>);
  static_assert(std::is_same_v<decltype(Data::battleFrameRate), const float>);
  static_assert(std::is_same_v<decltype(Data::clanWarMatchMinPercentage), const double>);
  // The battle widens the frame time to double; it is not 0.05 there.
  EXPECT_EQ(static_cast<double>(Data::battleFrameRate), 0.05000000074505806);
  EXPECT_NE(static_cast<double>(Data::battleFrameRate), 0.05);
  // Array equality covers order as well as values.
  EXPECT_EQ(Data::clanWarAvailableCounts, (std::array<std::int32_t, 4>{5, 10, 15, 20}));
}

}  // namespace
