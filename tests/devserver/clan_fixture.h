#pragma once
// A development server with one client logged in, and helpers for clans:
// creating one, putting accounts into it at a rank, and the clan answers.

#include <gtest/gtest.h>

#include "test_client.h"

namespace DevServerTesting {

inline constexpr std::int32_t OPENCLAN = 15, GETCLANS = 16, JOINCLAN = 17, LEAVECLAN = 18, EDITCLAN = 19,
                              CREATECLAN = 20, JOINREQUESTS = 28, JOINRESPONSE = 29, GETCHATS = 30, SENDCHAT = 31,
                              KICKMEMBER = 37, PROMOTEMEMBER = 41, DEMOTEMEMBER = 42, REPORTCHAT = 47;
inline constexpr int kLeader = 1, kCoLeader = 2, kElder = 3, kMember = 0;

struct Form {
  std::string name = "Red Lions";
  std::int32_t minTrophies = 0, minTownhallLevel = 1, pattern = 2, background = 1;
  std::string patternColor = "ffcc00", backgroundColor = "203A80";
  std::int32_t joinType = 0;
};

class ClanTest : public RequestTest {
 public:  // the case tables' set-up steps call these
  void Rich(const std::string& name) {
    ASSERT_TRUE(server->UpdateAccount(name, [](DevServer::Account& a) {
      a.base.buildings[0].goldCapacity = 100000;
      a.base.buildings[0].goldStorage = 60000;
    }));
  }
  std::int32_t Save(std::int32_t id, const Form& f) {
    return Result(Request(id, Data::EncodeString(f.name), f.minTrophies, f.minTownhallLevel, f.pattern, f.background,
                          f.patternColor, f.backgroundColor, f.joinType));
  }
  // The current player creates a clan and leads it; its id.
  std::int64_t NewClan(const Form& f = Form{}) {
    Rich(player);
    EXPECT_EQ(Save(CREATECLAN, f), 1);
    return Me().base.clanID;
  }
  DevServer::Account Account(const std::string& name) const { return server->FindAccount(name).value(); }
  // An account that has logged in once, put into a clan at a rank.
  void Place(const std::string& name, std::int64_t clan, int rank) {
    const std::string current = player;
    if (!server->FindAccount(name)) LogInAs(name);
    ASSERT_TRUE(server->UpdateAccount(name, [&](DevServer::Account& a) {
      a.base.clanID = clan;
      a.base.clanRank = rank;
    }));
    if (player != current) LogInAs(current);
  }
  std::optional<Data::Clan> Open(std::int64_t clan) {
    Packet a = Ask(Request(OPENCLAN, std::int64_t{0}, clan));
    if (!a.ReadBool()) return std::nullopt;
    return Data::ReadCompressed<Data::Clan>(a);
  }
  std::vector<Data::JoinRequest> Requests() {
    Packet a = Ask(Request(JOINREQUESTS));
    return Data::ReadCompressed<std::vector<Data::JoinRequest>>(a).value_or(std::vector<Data::JoinRequest>{});
  }
  // A member action: the answer's member id must be the one asked about; its code.
  std::int32_t Act(std::int32_t id, std::int64_t member) {
    Packet a = Ask(Request(id, member));
    EXPECT_EQ(a.ReadLong(), member);
    const std::int32_t code = a.ReadInt();
    EXPECT_EQ(a.UnreadLength(), 0);
    return code;
  }
  std::vector<Data::CharMessage> Chats(std::int32_t type, std::int64_t newest = 0) {
    Packet a = Ask(Request(GETCHATS, type, newest));
    auto list = Data::ReadCompressed<std::vector<Data::CharMessage>>(a);
    EXPECT_EQ(a.ReadInt(), type);
    return list.value_or(std::vector<Data::CharMessage>{});
  }
};

}  // namespace DevServerTesting
