#pragma once
// The protocol's request ids, as the development server names them: the
// int32 that starts the body of every CUSTOM frame, in both directions. The
// server links no client layer, so it keeps its own copy; a test pins every
// value against the client's RequestsID.

#include <cstdint>

namespace DevServer::RequestIds {

// clang-format off
inline constexpr std::int32_t kAuth = 1;
inline constexpr std::int32_t kSync = 2;
inline constexpr std::int32_t kBuild = 3;
inline constexpr std::int32_t kReplace = 4;
inline constexpr std::int32_t kCollect = 5;
inline constexpr std::int32_t kPreUpgrade = 6;  // reserved
inline constexpr std::int32_t kUpgrade = 7;
inline constexpr std::int32_t kInstantBuild = 8;
inline constexpr std::int32_t kTrain = 9;
inline constexpr std::int32_t kCancelTrain = 10;
inline constexpr std::int32_t kBattleFind = 11;
inline constexpr std::int32_t kBattleStart = 12;
inline constexpr std::int32_t kBattleFrame = 13;
inline constexpr std::int32_t kBattleEnd = 14;
inline constexpr std::int32_t kOpenClan = 15;
inline constexpr std::int32_t kGetClans = 16;
inline constexpr std::int32_t kJoinClan = 17;
inline constexpr std::int32_t kLeaveClan = 18;
inline constexpr std::int32_t kEditClan = 19;
inline constexpr std::int32_t kCreateClan = 20;
inline constexpr std::int32_t kOpenWar = 21;
inline constexpr std::int32_t kStartWar = 22;
inline constexpr std::int32_t kCancelWar = 23;
inline constexpr std::int32_t kWarStarted = 24;  // a notice only
inline constexpr std::int32_t kWarAttack = 25;
inline constexpr std::int32_t kWarReportList = 26;
inline constexpr std::int32_t kWarReport = 27;
inline constexpr std::int32_t kJoinRequests = 28;
inline constexpr std::int32_t kJoinResponse = 29;
inline constexpr std::int32_t kGetChats = 30;
inline constexpr std::int32_t kSendChat = 31;
inline constexpr std::int32_t kSendCode = 32;
inline constexpr std::int32_t kConfirmCode = 33;
inline constexpr std::int32_t kEmailCode = 34;
inline constexpr std::int32_t kEmailConfirm = 35;
inline constexpr std::int32_t kLogout = 36;
inline constexpr std::int32_t kKickMember = 37;
inline constexpr std::int32_t kBrew = 38;
inline constexpr std::int32_t kCancelBrew = 39;
inline constexpr std::int32_t kResearch = 40;
inline constexpr std::int32_t kPromoteMember = 41;
inline constexpr std::int32_t kDemoteMember = 42;
inline constexpr std::int32_t kScout = 43;
inline constexpr std::int32_t kBuyShield = 44;
inline constexpr std::int32_t kBuyGem = 45;
inline constexpr std::int32_t kByuGold = 46;  // reserved (spelled so by the protocol)
inline constexpr std::int32_t kReportChat = 47;
inline constexpr std::int32_t kPlayersRank = 48;
inline constexpr std::int32_t kBoost = 49;
inline constexpr std::int32_t kBuyResource = 50;
inline constexpr std::int32_t kBattleReports = 51;
inline constexpr std::int32_t kBattleReport = 52;
inline constexpr std::int32_t kRename = 53;
inline constexpr std::int32_t kCheckName = 54;
// clang-format on

}  // namespace DevServer::RequestIds
