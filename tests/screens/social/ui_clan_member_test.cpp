// Member rows and join requests: who may promote, demote and kick whom, the
// row order, the confirmations and their requests, and the one awaited
// JOINRESPONSE at a time.

#include "clan_fixture.h"
#include "engine/scene.h"
#include "shell/shell.h"

namespace socialtest {
namespace {

// Opens the player's clan and looks rows up by member id. Button states are read through the
// driver from a row's path, so the tests check what the screen offers.
class MembersTest : public ClanGame {
 public:
  // One value for three buttons, so a failed case prints them together.
  struct Buttons {
    bool promote, demote, kick;
    friend bool operator==(const Buttons&, const Buttons&) = default;
  };

 protected:
  // The player (id 100) in clan 7 with `rank`, looking at its own clan.
  void OwnClan(int rank, std::vector<Data::ClanMember> others) {
    // Open picks its request by clanID, so the player's data has to be set before the window
    // opens.
    player->data.clanID = 7;
    player->data.clanRank = rank;
    Data::Clan c = MakeClan(7, "Own");
    c.members.push_back(Member(100, "Me", rank, 9));
    for (auto& m : others) c.members.push_back(m);
    clan->Open();
    // The answer has to follow Open, because a profile that was not asked for is dropped.
    Profile(c);
  }
  UI_ClanMember* Row(std::int64_t id) {
    for (const auto& r : clan->clanMembers())
      if (r && r->id() == id) return r.get();
    return nullptr;
  }
  // The row must exist, since its path is read without a null check; WhoMayActOnWhom asserts it
  // beforehand.
  Buttons Of(std::int64_t id) {
    const std::string p = Row(id)->Path() + "/";
    return {driver->IsInteractable(p + "Promote"), driver->IsInteractable(p + "Demote"),
            driver->IsInteractable(p + "Kick")};
  }
};

std::ostream& operator<<(std::ostream& o, const MembersTest::Buttons& b) {
  return o << "promote " << b.promote << " demote " << b.demote << " kick " << b.kick;
}

TEST_F(MembersTest, WhoMayActOnWhom) {
  struct Case {
    int mine, theirs;
    // -1 leaves Kick available. 0 blocks it just as 12 does, so a check for a positive id would
    // not do.
    std::int64_t warID;
    Buttons want;
  };
  // Rank numbers are not in order of power: 1 stands above 2, then 3, then 0. A co-leader (2) may
  // act on 3 and 0 but not on 1 or another 2. With {1, 0} Demote is off because a plain member has
  // no lower rank, and {1, 2, 12} loses just Kick.
  const Case cases[] = {
      {1, 2, -1, {true, true, true}},    {1, 2, 12, {true, true, false}},   {1, 3, -1, {true, true, true}},
      {1, 0, -1, {true, false, true}},   {2, 1, -1, {false, false, false}}, {2, 2, -1, {false, false, false}},
      {2, 3, -1, {true, true, true}},    {2, 0, -1, {true, false, true}},   {2, 0, 0, {true, false, false}},
      {3, 0, -1, {false, false, false}}, {3, 2, -1, {false, false, false}}, {0, 3, -1, {false, false, false}},
      {0, 0, -1, {false, false, false}},
  };
  for (const Case& c : cases) {
    OwnClan(c.mine, {Member(200, "Other", c.theirs, 5, 7, c.warID)});
    ASSERT_NE(Row(200), nullptr);
    EXPECT_EQ(Of(200), c.want) << "mine " << c.mine << " theirs " << c.theirs << " war " << c.warID;
    const char* const ranks[] = {"Member", "Leader", "Co-Leader", "Elder"};
    EXPECT_EQ(driver->TextOf(Row(200)->Path() + "/Rank"), ranks[c.theirs]);
  }
}

TEST_F(MembersTest, NoButtonsOnTheOwnRowOrAnotherClansRows) {
  OwnClan(1, {Member(200, "Other", 0)});
  const std::string own = Row(100)->Path() + "/";
  for (const char* b : {"Promote", "Demote", "Kick"}) EXPECT_FALSE(driver->IsShown(own + b)) << b;
  // The leader does see a button on row 200, so the hidden ones on the own row are not due to
  // rank.
  EXPECT_TRUE(driver->IsShown(Row(200)->Path() + "/Kick"));

  // The player is still leader of clan 7 here, which gives no rights over a member of clan 8.
  clan->OpenClan(8);
  Data::Clan other = MakeClan(8, "Other");
  other.members = {Member(300, "Stranger", 0, 5, 8)};
  Profile(other);
  const std::string row = Row(300)->Path() + "/";
  for (const char* b : {"Promote", "Demote", "Kick"}) {
    EXPECT_FALSE(driver->IsShown(row + b)) << b;
    EXPECT_FALSE(driver->IsInteractable(row + b)) << b;
  }
}

TEST_F(MembersTest, HighestTownHallFirstEqualLevelsReversed) {
  OwnClan(0, {Member(201, "a", 0, 3), Member(202, "b", 0, 7), Member(203, "c", 0, 3), Member(204, "d", 0, 7)});
  std::vector<std::int64_t> order;
  for (const auto& r : clan->clanMembers()) order.push_back(r->id());
  // Levels are 9 for the player, then 3, 7, 3, 7 for 201 to 204. The two 7s come out as 204, 202
  // and the two 3s as 203, 201, so a plain stable sort by level would fail here.
  EXPECT_EQ(order, (std::vector<std::int64_t>{100, 204, 202, 203, 201}));
  // The screen shows them in that order too, each 15 % of the screen high.
  driver->Step();
  const auto first = clan->clanMembers()[1]->ScreenRect();
  const auto second = clan->clanMembers()[2]->ScreenRect();
  EXPECT_LT(first.y, second.y);
  EXPECT_FLOAT_EQ(first.h, 1080.0f * 0.15f);
}

TEST_F(MembersTest, KickConfirmationRequestAndAnswers) {
  OwnClan(1, {Member(200, "دارا", 0), Member(201, "Bob", 3)});
  const std::string kick = Row(200)->Path() + "/Kick";
  ASSERT_TRUE(driver->Click(kick));
  EXPECT_EQ(BoxText(3), "Are you sure that you want to kick out دارا from the clan.");
  // Button 1 declines: the box closes, nothing is sent and Kick stays usable for the second try.
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 1)));
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(CountOf(RequestsID::KICKMEMBER), 0);
  EXPECT_TRUE(driver->IsInteractable(kick));

  ASSERT_TRUE(driver->Click(kick));
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(SentOf(RequestsID::KICKMEMBER), std::vector<Bytes>{Wire(RequestsID::KICKMEMBER, L(200))});
  EXPECT_FALSE(driver->IsInteractable(kick));
  // The answer carries the member id first and then a 32-bit code; the cast fixes the width that
  // Write puts on the wire.
  auto kicked = [&](std::int64_t id, int code) {
    Answer(RequestsID::KICKMEMBER, [&](Sarnelle::Packet& p) {
      p.Write(id);
      p.Write(static_cast<std::int32_t>(code));
    });
  };
  kicked(200, 3);
  EXPECT_TRUE(driver->IsInteractable(kick)) << "a failed kick gives the button back";
  // Sends without the box, since a success with no kick awaited would be dropped.
  clan->SendMemberAction(RequestsID::KICKMEMBER, 200);
  kicked(200, 1);
  driver->Step();
  EXPECT_EQ(Row(200), nullptr);
  EXPECT_EQ(clan->clanMembers().size(), 2u);
  // A success for a member without a row changes nothing.
  clan->SendMemberAction(RequestsID::KICKMEMBER, 999);
  // The request for 999 makes this an awaited answer, so it gets as far as looking for the row.
  kicked(999, 1);
  EXPECT_EQ(clan->clanMembers().size(), 2u);
  // No kick out: dropped.
  kicked(201, 1);
  driver->Step();
  EXPECT_NE(Row(201), nullptr);
}

TEST_F(MembersTest, PromoteAndDemoteTextsRequestsAndReload) {
  OwnClan(1, {Member(200, "Cyrus", 2), Member(201, "Bob", 3)});
  ASSERT_TRUE(driver->Click(Row(200)->Path() + "/Promote"));
  // Rank 2 is next below the leader, so promoting it hands over the leadership and gets its own
  // text.
  EXPECT_EQ(BoxText(3), "Are you sure that you want to transfer leadership to Cyrus.");
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(Row(201)->Path() + "/Promote"));
  EXPECT_EQ(BoxText(3), "Are you sure that you want to promote Bob`s clan rank.");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  EXPECT_EQ(SentOf(RequestsID::PROMOTEMEMBER), std::vector<Bytes>{Wire(RequestsID::PROMOTEMEMBER, L(201))});
  EXPECT_FALSE(driver->IsInteractable(Row(201)->Path() + "/Promote"));
  // An awaited promotion blocks its own button but leaves Demote on the same row usable.
  ASSERT_TRUE(driver->Click(Row(201)->Path() + "/Demote"));
  EXPECT_EQ(BoxText(3), "Are you sure that you want to demote Bob`s clan rank.");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  EXPECT_EQ(SentOf(RequestsID::DEMOTEMEMBER), std::vector<Bytes>{Wire(RequestsID::DEMOTEMEMBER, L(201))});

  // Any code reloads the own profile.
  sent.clear();
  // Both requests sent above are still awaited, so the two answers are taken. Code 0 shows that
  // the reload does not depend on success.
  for (RequestsID id : {RequestsID::PROMOTEMEMBER, RequestsID::DEMOTEMEMBER}) {
    Answer(id, [](Sarnelle::Packet& p) {
      p.Write(std::int64_t{201});
      p.Write(std::int32_t{0});
    });
  }
  EXPECT_EQ(sent, (std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(0)), Wire(RequestsID::OPENCLAN, L(0), L(0))}));
}

TEST_F(MembersTest, RankNoticeNamesWhoDidIt) {
  OwnClan(0, {});
  // Code -1 with the player's own id is a notice, with the name of the one who acted as a third
  // field. It must take effect although the player sent no request.
  Answer(RequestsID::PROMOTEMEMBER, [](Sarnelle::Packet& p) {
    p.Write(std::int64_t{100});
    p.Write(std::int32_t{-1});
    p.Write(std::string("Boss"));
  });
  EXPECT_EQ(BoxText(1), "Boss promoted your clan rank.");
  EXPECT_TRUE(clan->isActive()) << "the notice leaves the window as it is";
}

// The account id differs from the request id (61 gives 1061), so a response sent with the wrong
// one would be caught. The name goes in encoded, and the row shows it decoded.
Data::JoinRequest Request(std::int64_t id, const std::string& name) {
  Data::JoinRequest r;
  r.id = id;
  r.accountID = id + 1000;
  r.name = Data::EncodeString(name);
  r.level = 12;
  r.trophies = 1500;
  return r;
}

TEST_F(MembersTest, JoinRequestsNeedTheAcceptRank) {
  // Ranks 3 and 0 may read the requests but not answer them. The leader is covered by the next
  // test, which accepts as rank 1.
  for (int rank : {3, 0, 2}) {
    OwnClan(rank, {});
    sent.clear();
    ASSERT_TRUE(driver->Click(W("Profile/JoinRequests")));
    EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::JOINREQUESTS)});
    AnswerRecord(RequestsID::JOINREQUESTS, std::vector<Data::JoinRequest>{Request(61, "Ali"), Request(62, "Zoe")});
    EXPECT_TRUE(Shown("Profile/Requests"));
    ASSERT_EQ(clan->requestItems().size(), 2u);
    const std::string row = clan->requestItems()[0]->Path() + "/";
    EXPECT_EQ(driver->TextOf(row + "Name"), "Ali");
    EXPECT_EQ(driver->TextOf(row + "Trophies"), "1500");
    EXPECT_EQ(driver->TextOf(row + "Level"), "12");
    EXPECT_EQ(driver->IsInteractable(row + "Accept"), rank == 2) << rank;
    EXPECT_EQ(driver->IsInteractable(row + "Reject"), rank == 2) << rank;
  }
}

TEST_F(MembersTest, OneJoinResponseAwaitedAtATime) {
  OwnClan(1, {});
  clan->RequestsOpen();
  AnswerRecord(RequestsID::JOINREQUESTS,
               std::vector<Data::JoinRequest>{Request(61, "Ali"), Request(62, "Zoe"), Request(63, "Max")});
  const std::string a = clan->requestItems()[0]->Path() + "/";
  const std::string b = clan->requestItems()[1]->Path() + "/";
  ASSERT_TRUE(driver->Click(a + "Accept"));
  EXPECT_EQ(SentOf(RequestsID::JOINRESPONSE), std::vector<Bytes>{Wire(RequestsID::JOINRESPONSE, L(61), B(true))});
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ClanJoinRequestRow>(), clan->requestItems()[0].get());
  EXPECT_FALSE(driver->IsInteractable(a + "Accept"));
  EXPECT_FALSE(driver->IsInteractable(b + "Accept")) << "the others wait for the answer";
  EXPECT_FALSE(driver->Click(b + "Reject"));

  // The answer holds a code and no request id, so it can be matched to a row only because one
  // response is out at a time.
  AnswerInt(RequestsID::JOINRESPONSE, 1);
  driver->Step();
  ASSERT_EQ(clan->requestItems().size(), 2u);
  EXPECT_EQ(clan->requestItems()[0]->id(), 62);
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ClanJoinRequestRow>(), nullptr);
  const std::string zoe = clan->requestItems()[0]->Path() + "/";
  ASSERT_TRUE(driver->Click(zoe + "Reject"));
  EXPECT_EQ(SentOf(RequestsID::JOINRESPONSE).back(), Wire(RequestsID::JOINRESPONSE, L(62), B(false)));
  // A failure removes no row: Zoe and Max both stay and get their buttons back.
  AnswerInt(RequestsID::JOINRESPONSE, 0);
  EXPECT_TRUE(driver->IsInteractable(zoe + "Reject")) << "a failed answer gives the buttons back";
  EXPECT_TRUE(driver->IsInteractable(clan->requestItems()[1]->Path() + "/Accept"));
  // With no row awaiting, an answer does nothing.
  AnswerInt(RequestsID::JOINRESPONSE, 1);
  driver->Step();
  EXPECT_EQ(clan->requestItems().size(), 2u);
}

TEST_F(MembersTest, ClosingTheRequestsReloadsAndForgetsTheAwaitedRow) {
  OwnClan(1, {});
  clan->RequestsOpen();
  AnswerRecord(RequestsID::JOINREQUESTS, std::vector<Data::JoinRequest>{Request(61, "Ali")});
  clan->requestItems()[0]->Accept();
  sent.clear();
  ASSERT_TRUE(driver->Click(W("Profile/Requests/Close")));
  // Close is blocked until the reloaded profile arrives, so a second click cannot send another
  // reload.
  EXPECT_FALSE(Usable("Profile/Requests/Close"));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(0))});
  Profile(MakeClan(7, "Own"));
  EXPECT_FALSE(Shown("Profile/Requests"));
  EXPECT_TRUE(Usable("Profile/JoinRequests"));
  clan->Close();
  // The frame lets the closed window's rows be destroyed before the registration is read.
  driver->Step();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ClanJoinRequestRow>(), nullptr)
      << "a freed row is never handed an answer";
  // No expectation follows: the late answer just has to pass without touching the destroyed row.
  AnswerInt(RequestsID::JOINRESPONSE, 1);
}

}  // namespace
}  // namespace socialtest
