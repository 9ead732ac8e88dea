// The development server's request ids against the client's: one value
// each, the same, for every id of the protocol.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "devserver/request_ids.h"
#include "shell/requests_id.h"

namespace {

// Pairs each server constant with the client's enumerator by hand and walks the pairs once. The
// loop compares the two values and collects the server's in a set, which exposes repeats; the size
// of the set is then held against the server's id range, which exposes an id without a row. A new
// request therefore needs its constant, its enumerator and a row here.
TEST(DevServerRequestIds, EveryIdHasTheClientsValue) {
  using namespace DevServer::RequestIds;
  using R = RequestsID;
  // clang-format off
  const std::pair<std::int32_t, RequestsID> ids[] = {
      {kAuth, R::AUTH},
      {kSync, R::SYNC},
      {kBuild, R::BUILD},
      {kReplace, R::REPLACE},
      {kCollect, R::COLLECT},
      {kPreUpgrade, R::PREUPGRADE},
      {kUpgrade, R::UPGRADE},
      {kInstantBuild, R::INSTANTBUILD},
      {kTrain, R::TRAIN},
      {kCancelTrain, R::CANCELTRAIN},
      {kBattleFind, R::BATTLEFIND},
      {kBattleStart, R::BATTLESTART},
      {kBattleFrame, R::BATTLEFRAME},
      {kBattleEnd, R::BATTLEEND},
      {kOpenClan, R::OPENCLAN},
      {kGetClans, R::GETCLANS},
      {kJoinClan, R::JOINCLAN},
      {kLeaveClan, R::LEAVECLAN},
      {kEditClan, R::EDITCLAN},
      {kCreateClan, R::CREATECLAN},
      {kOpenWar, R::OPENWAR},
      {kStartWar, R::STARTWAR},
      {kCancelWar, R::CANCELWAR},
      {kWarStarted, R::WARSTARTED},
      {kWarAttack, R::WARATTACK},
      {kWarReportList, R::WARREPORTLIST},
      {kWarReport, R::WARREPORT},
      {kJoinRequests, R::JOINREQUESTS},
      {kJoinResponse, R::JOINRESPONSE},
      {kGetChats, R::GETCHATS},
      {kSendChat, R::SENDCHAT},
      {kSendCode, R::SENDCODE},
      {kConfirmCode, R::CONFIRMCODE},
      {kEmailCode, R::EMAILCODE},
      {kEmailConfirm, R::EMAILCONFIRM},
      {kLogout, R::LOGOUT},
      {kKickMember, R::KICKMEMBER},
      {kBrew, R::BREW},
      {kCancelBrew, R::CANCELBREW},
      {kResearch, R::RESEARCH},
      {kPromoteMember, R::PROMOTEMEMBER},
      {kDemoteMember, R::DEMOTEMEMBER},
      {kScout, R::SCOUT},
      {kBuyShield, R::BUYSHIELD},
      {kBuyGem, R::BUYGEM},
      {kByuGold, R::BYUGOLD},
      {kReportChat, R::REPORTCHAT},
      {kPlayersRank, R::PLAYERSRANK},
      {kBoost, R::BOOST},
      {kBuyResource, R::BUYRESOURCE},
      {kBattleReports, R::BATTLEREPORTS},
      {kBattleReport, R::BATTLEREPORT},
      {kRename, R::RENAME},
      {kCheckName, R::CHECKNAME},
  };
  // clang-format on
  std::set<std::int32_t> seen;
  for (const auto& [server, client] : ids) {
    // Names the request in a failure message, since the bare numbers would not say which row is
    // wrong.
    SCOPED_TRACE(RequestName(ToInt(client)));
    EXPECT_EQ(server, ToInt(client));
    // insert().second is false when the value is already in the set, so the second of two equal
    // ids is the one reported.
    EXPECT_TRUE(seen.insert(server).second) << "twice: " << server;
  }
  // Both ends of the range count, hence the + 1: the 54 rows need a span of 54. Raising
  // kLastRequestId without adding a row fails here.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kLastRequestId - kFirstRequestId + 1));
}

}  // namespace
