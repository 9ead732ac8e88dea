// Two accounts through a clan: the game's own clan window and chat panel for
// "Mina", and a client of the network package for "Bo", against one
// development server. Mina creates a clan that takes requests, Bo asks to
// join, Mina accepts and promotes him, they talk in the clan chat, and both
// leave.

#include "client_fixture.h"
#include "engine/test_driver.h"
#include "screens/social/ui_chat.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_clan_join_request.h"
#include "screens/social/ui_clan_member.h"
#include "support/message_box_reader.h"
#include "test_client.h"

namespace {

using DevServerTesting::Request;
using Sarnelle::Packet;

constexpr std::int32_t JOINCLAN = 17, LEAVECLAN = 18, CREATECLAN = 20, JOINRESPONSE = 29, GETCHATS = 30, SENDCHAT = 31,
                       PROMOTEMEMBER = 41;

class ClientClan : public DevServerTesting::ClientFixture {
 protected:
  static std::string W(const std::string& leaf) { return "Screens/UI_Clan/Window/" + leaf; }
  static std::string Chat(const std::string& leaf) { return "Screens/UI_Chat/Panel/" + leaf; }
  bool Click(const std::string& path) {
    const auto r = driver->Click(path);
    EXPECT_TRUE(r.ok) << path << ": " << r.reason;
    return r.ok;
  }
  const Data::Player& Me() const { return Player::instanse()->data; }
  std::vector<Data::CharMessage> ClanChatOf(DevServerTesting::TestClient& c) {
    Packet a = c.AskFor(Request(GETCHATS, std::int32_t{2}, std::int64_t{0}));
    (void)a.ReadInt();
    return Data::ReadCompressed<std::vector<Data::CharMessage>>(a).value_or(std::vector<Data::CharMessage>{});
  }
  std::unique_ptr<Engine::TestDriver> driver;
};

TEST_F(ClientClan, TwoAccountsCreateJoinByRequestPromoteTalkAndLeave) {
  ASSERT_TRUE(server.UpdateAccount("Mina", [](DevServer::Account& a) {
    a.base.buildings[0].goldCapacity = 100000;
    a.base.buildings[0].goldStorage = 50000;
  }));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  driver = std::make_unique<Engine::TestDriver>(*app, backend);
  UI_Clan* clan = UI_Clan::instanse();
  ASSERT_NE(clan, nullptr);

  // Mina has no clan: the list opens, and from it the form.
  clan->Open();
  ASSERT_TRUE(Until([&] { return driver->IsShown(W("List")) && driver->IsInteractable(W("List/Create")); }));
  ASSERT_TRUE(Click(W("List/Create")));
  ASSERT_TRUE(driver->Type(W("Create/Name"), "  Mina's Own  ").ok);
  ASSERT_TRUE(Click(W("Create/JoinNext")));  // anyone can join -> request only
  ASSERT_TRUE(Click(W("Create/Confirm")));
  ASSERT_TRUE(Until([&] { return server.Count(CREATECLAN) == 1 && !clan->isActive() && Me().clanID > 0; }));
  const std::int64_t clanId = Me().clanID;
  EXPECT_EQ(Me().clanRank, 1);

  // Bo asks to join; the request waits for Mina.
  DevServerTesting::TestClient bo(server.port());
  Packet login = bo.Auth("Bo", "bo-password");
  ASSERT_EQ(login.ReadInt(), 1);
  ASSERT_EQ(login.ReadInt(), 1);
  Packet joined = bo.AskFor(Request(JOINCLAN, clanId));
  (void)joined.ReadInt();
  EXPECT_EQ(joined.ReadInt(), 8);

  clan->Open();
  ASSERT_TRUE(
      Until([&] { return driver->IsShown(W("Profile")) && driver->IsInteractable(W("Profile/JoinRequests")); }));
  EXPECT_EQ(Data::DecodeString(clan->profileClan->name), "Mina's Own");
  ASSERT_TRUE(Click(W("Profile/JoinRequests")));
  ASSERT_TRUE(Until([&] { return clan->requestItems().size() == 1; }));
  UI_ClanJoinRequest* row = clan->requestItems()[0].get();
  EXPECT_EQ(Data::DecodeString(row->data().name), "Bo");
  ASSERT_TRUE(Click(row->Path() + "/Accept"));
  ASSERT_TRUE(Until([&] { return server.Count(JOINRESPONSE) == 1 && clan->requestItems().empty(); }));
  EXPECT_EQ(server.FindAccount("Bo")->base.clanID, clanId);

  // The profile, opened again, lists Bo; Mina promotes him, and he is told who did it.
  clan->Open();
  const auto boRow = [&]() -> UI_ClanMember* {
    for (const auto& m : clan->clanMembers())
      if (m && Data::DecodeString(m->data().name) == "Bo") return m.get();
    return nullptr;
  };
  ASSERT_TRUE(Until([&] { return boRow() != nullptr; }));
  ASSERT_TRUE(Click(boRow()->Path() + "/Promote"));
  ASSERT_TRUE(Click(BoxReader::ButtonPath(3, 0)));
  ASSERT_TRUE(Until([&] { return server.Count(PROMOTEMEMBER) == 1 && server.FindAccount("Bo")->base.clanRank == 3; }));
  ASSERT_TRUE(DevServerTesting::Wait([&] { return bo.Received(PROMOTEMEMBER).size() == 1; }, bo.Pump()));
  Packet notice = bo.Received(PROMOTEMEMBER)[0];
  (void)notice.ReadInt();
  EXPECT_EQ(notice.ReadLong(), server.FindAccount("Bo")->id);
  EXPECT_EQ(notice.ReadInt(), -1);
  EXPECT_EQ(notice.ReadString(), "Mina");
  ASSERT_TRUE(Until([&] { return boRow() && boRow()->data().rank == 3; }));  // the profile reloads
  clan->Close();

  // The clan chat: Mina's panel opens on it; what she types reaches Bo as typed, and his answer reaches her.
  UI_Chat* chat = UI_Chat::instanse();
  ASSERT_NE(chat, nullptr);
  chat->Open();
  ASSERT_TRUE(Until([&] { return chat->isActive() && driver->IsInteractable(Chat("Send")); }));
  ASSERT_TRUE(driver->Type(Chat("Input"), "Welcome, it's Mina's clan").ok);
  ASSERT_TRUE(Click(Chat("Send")));
  ASSERT_TRUE(Until([&] { return server.Count(SENDCHAT) == 1 && !chat->sending; }));
  std::vector<Data::CharMessage> seen = ClanChatOf(bo);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(Data::DecodeString(seen[0].message), "Welcome, it's Mina's clan");
  Packet said = bo.AskFor(Request(SENDCHAT, Data::EncodeString("Thanks!"), std::int32_t{2}, clanId));
  (void)said.ReadInt();
  EXPECT_EQ(said.ReadInt(), 1);
  ASSERT_TRUE(Until([&] {
    for (const auto& item : chat->clanChats())
      if (item && Data::DecodeString(item->data().message) == "Thanks!") return true;
    return false;
  }));
  chat->Close();

  // Bo leaves; Mina leaves through the window, and the clan ends with her.
  Packet left = bo.AskFor(Request(LEAVECLAN));
  (void)left.ReadInt();
  EXPECT_EQ(left.ReadInt(), 1);
  clan->Open();
  ASSERT_TRUE(Until([&] { return driver->IsShown(W("Profile")) && driver->IsInteractable(W("Profile/Leave")); }));
  ASSERT_TRUE(Click(W("Profile/Leave")));
  ASSERT_TRUE(Click(BoxReader::ButtonPath(3, 0)));
  ASSERT_TRUE(Until([&] { return server.Count(LEAVECLAN) == 2 && !clan->isActive(); }));
  EXPECT_EQ(server.FindAccount("Mina")->base.clanID, 0);
  ASSERT_TRUE(Until([&] { return Me().clanID == 0; }));
}

}  // namespace
