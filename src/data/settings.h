#pragma once
// Static settings shared with the game server: battle timing and grid geometry,
// clan, war and chat settings. The server uses the same definitions, so some of
// them serve only the server; they are kept here with the others.
//
// Everything is a compile-time constant: fixed before any use, never written,
// safe from any thread. The building-limits table is in building_limits.h.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Data {

// ---- constants ----

// Highest town-hall level by this constant; the limits table goes up to 15.
inline constexpr std::int32_t maxTownHallLevel = 10;
// Least amount a building must hold before it can be collected.
inline constexpr std::int32_t minGoldCollect = 10;
inline constexpr std::int32_t minElixirCollect = 10;
inline constexpr std::int32_t minDarkElixirCollect = 10;

// ---- battle ----

inline constexpr std::int32_t battleDuration = 120;     // seconds a battle lasts at most
inline constexpr std::int32_t battlePrepDuration = 30;  // seconds of preparation
inline constexpr std::int32_t gridSize = 45;            // cells per side of the base grid
inline constexpr float gridCellSize = 1.0f;             // battle distances are measured in it
// Seconds of one battle frame; widened to double it is 0.05000000074505806.
inline constexpr float battleFrameRate = 0.05f;
inline constexpr std::int32_t battleTilesWorthOfOneWall = 15;   // path cells one wall counts as
inline constexpr std::int32_t battleGroupWallAttackRadius = 5;  // cells
// Margin of cells added around the base on both axes in battle.
inline constexpr std::int32_t battleGridOffset = 2;
inline constexpr std::int32_t shieldMinutesAmountToBattleLost = 180;  // server side

// ---- clan and war ----

inline constexpr std::int32_t clanMaxMembers = 50;
inline constexpr std::int32_t clansPerPage = 20;  // server side
inline constexpr std::int32_t clanNameMinLength = 3;
inline constexpr std::int32_t clanJoinTimeGapHours = 24;  // server side
inline constexpr std::int32_t clanCreatePrice = 40000;
inline constexpr std::int32_t clanWarAttacksPerPlayer = 2;
inline constexpr std::int32_t clanWarPrepHours = 24;
inline constexpr std::int32_t clanWarBattleHours = 24;
// War matching weights (server side).
inline constexpr double clanWarMatchMinPercentage = 0.7;
inline constexpr double clanWarMatchTownHallEffectPercentage = 0.6;
inline constexpr double clanWarMatchSpellFactoryEffectPercentage = 0.05;
inline constexpr double clanWarMatchDarkSpellFactoryEffectPercentage = 0.05;
inline constexpr double clanWarMatchBarracksEffectPercentage = 0.05;
inline constexpr double clanWarMatchDarkBarracksEffectPercentage = 0.05;
inline constexpr double clanWarMatchCampsEffectPercentage = 0.2;

// Clan ranks (`Data::ClanRank` values) holding each permission: leader and co-leader.
inline constexpr std::array<std::int32_t, 2> clanRanksWithEditPermission{1, 2};
inline constexpr std::array<std::int32_t, 2> clanRanksWithWarPermission{1, 2};
inline constexpr std::array<std::int32_t, 2> clanRanksWithKickMembersPermission{1, 2};
inline constexpr std::array<std::int32_t, 2> clanRanksWithAcceptJoinRequstsPermission{1, 2};
inline constexpr std::array<std::int32_t, 2> clanRanksWithPromoteMembersPermission{1, 2};
// War sizes a clan can choose.
inline constexpr std::array<std::int32_t, 4> clanWarAvailableCounts{5, 10, 15, 20};

// Whether a clan rank is one of a permission table's ranks.
constexpr bool RankHasPermission(std::span<const std::int32_t> ranks, std::int32_t clanRank) noexcept {
  return std::find(ranks.begin(), ranks.end(), clanRank) != ranks.end();
}

// ---- chat ----

inline constexpr std::int32_t globalChatArchiveMaxMessages = 30;
inline constexpr std::int32_t clanChatArchiveMaxMessages = 30;
inline constexpr std::int32_t chatSyncPeriod = 2;  // seconds between chat polls

// ---- server side: database and account codes ----

inline constexpr std::string_view mysqlDateTimeFormat = "%Y-%m-%d %H:%i:%s";
inline constexpr std::int32_t recoveryCodeExpiration = 300;
inline constexpr std::int32_t confirmationCodeExpiration = 300;
inline constexpr std::int32_t recoveryCodeLength = 6;

}  // namespace Data
