// The clan requests against the development server: creating and editing a
// clan, the join types, join requests, the rank permissions, leaving, the clan
// list and profile, the clan chat and chat reports.

#include <gtest/gtest.h>

#include "clan_fixture.h"
#include "data/settings.h"

namespace {

using namespace DevServerTesting;
using ClanRequests = ClanTest;

// Each row logs in a new account, prepares it, sends one creation form and compares the answer
// code and the gold before and after. Within this table 1 is success, 2 already in a clan, 3 left
// one too recently, 4 not enough gold and 0 a form that fails a check.
TEST_F(ClanRequests, CreatingAClanFollowsItsRules) {
  struct Case {
    const char* what;
    // Runs after the case's account has logged in and before its gold is read, so gold given here
    // is part of the starting amount and not of the price check.
    std::function<void(ClanRequests&)> setUp;
    // Runs after the form has its own name for the case, so a row that tests names can replace it.
    std::function<void(Form&)> change;
    std::int32_t code;
  };
  const Case cases[] = {
      {"valid", [](ClanRequests& t) { t.Rich(t.player); }, [](Form&) {}, 1},
      {"short of gold", [](ClanRequests&) {}, [](Form&) {}, 4},
      {"already in a clan",
       [](ClanRequests& t) {
         t.Rich(t.player);
         // Sets the membership straight in the stored account. The account is rich as well, so a
         // lack of gold cannot be what refuses it.
         t.Change([](DevServer::Account& a) { a.base.clanID = 999; });
       },
       [](Form&) {}, 2},
      {"left a clan an hour ago",
       [](ClanRequests& t) {
         t.Rich(t.player);
         // The timer is set back from the account's own settled time, not from this machine's
         // clock: 3600 seconds earlier is still inside the gap after leaving.
         t.Change([](DevServer::Account& a) { a.base.clanTimer = a.settled.AddSeconds(-3600); });
       },
       [](Form&) {}, 3},
      {"name of two letters after trimming", [](ClanRequests& t) { t.Rich(t.player); },
       [](Form& f) { f.name = "  ab  "; }, 0},
      {"name of 31 letters", [](ClanRequests& t) { t.Rich(t.player); }, [](Form& f) { f.name = std::string(31, 'x'); },
       0},
      {"minimum trophies off the steps", [](ClanRequests& t) { t.Rich(t.player); },
       [](Form& f) { f.minTrophies = 5600; }, 0},
      {"town hall 0", [](ClanRequests& t) { t.Rich(t.player); }, [](Form& f) { f.minTownhallLevel = 0; }, 0},
      {"colour not hex", [](ClanRequests& t) { t.Rich(t.player); }, [](Form& f) { f.patternColor = "GGGGGG"; }, 0},
      {"join type 2", [](ClanRequests& t) { t.Rich(t.player); }, [](Form& f) { f.joinType = 2; }, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An account per case keeps one case's clan, gold and timer out of the next one.
    LogInAs("Creator " + std::to_string(++n));
    c.setUp(*this);
    Form form;
    // A taken name is answered with 0, the same code as a bad form, so names that repeated would
    // hide the reason a case fails. The first case leaves "Clan 1" behind, which the copycat check
    // below depends on.
    form.name = "Clan " + std::to_string(n);
    c.change(form);
    const std::int64_t goldBefore = GoldOf(Sync());
    EXPECT_EQ(Save(CREATECLAN, form), c.code);
    const Data::Player after = Sync();
    if (c.code == 1) {
      EXPECT_EQ(GoldOf(after), goldBefore - Data::clanCreatePrice);
      EXPECT_GT(after.clanID, 0);
      EXPECT_EQ(after.clanRank, kLeader);
    } else {
      // A refusal must cost nothing, whichever rule caused it.
      EXPECT_EQ(GoldOf(after), goldBefore);
    }
  }
  // A name another clan has is refused, whatever its case of spaces around it.
  LogInAs("Copycat");
  // Without this the answer would be 4 for missing gold, and the name would not be what is tested.
  Rich(player);
  Form same;
  same.name = " Clan 1 ";
  EXPECT_EQ(Save(CREATECLAN, same), 0);
}

TEST_F(ClanRequests, TheFormIsStoredAndEditedByLeadersOnly) {
  Form form;
  form.name = "  Blue Owls ";
  const std::int64_t clan = NewClan(form);
  // Id 0 asks for the player's own clan; the next checks show that the new clan comes back for it.
  std::optional<Data::Clan> shown = Open(0);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->id, clan);
  EXPECT_EQ(Data::DecodeString(shown->name), "Blue Owls");
  // Sent as "ffcc00": colours are stored in upper case.
  EXPECT_EQ(shown->patternColor, "FFCC00");
  EXPECT_EQ(shown->backgroundColor, "203A80");
  ASSERT_EQ(shown->members.size(), 1u);
  EXPECT_EQ(shown->members[0].rank, kLeader);
  EXPECT_EQ(shown->members[0].warID, -1);  // in no war: the kick button may show

  form.name = "Blue Owls II";
  form.joinType = -1;
  form.minTrophies = 300;
  // An edit sends the whole form again, not just the changed fields, so the fields left alone here
  // keep their values because the same form object is reused.
  EXPECT_EQ(Save(EDITCLAN, form), 1);
  shown = Open(clan);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(Data::DecodeString(shown->name), "Blue Owls II");
  EXPECT_EQ(shown->joinType, Data::ClanJoinType::NotAcceptingNewMembers);
  EXPECT_EQ(shown->minTrophies, 300);

  // The player's own rank is lowered in place, so no second account is needed. Rank numbers do not
  // follow authority (leader 1, co-leader 2, elder 3, member 0), so they cannot be compared by
  // size.
  for (int rank : {kElder, kMember}) {
    Change([rank](DevServer::Account& a) { a.base.clanRank = rank; });
    form.name = "Taken Over";
    EXPECT_EQ(Save(EDITCLAN, form), 2) << rank;
  }
  Change([](DevServer::Account& a) { a.base.clanRank = kCoLeader; });
  form.name = "x";
  // A co-leader gets 0 for the bad name and not the 2 that elders and members got, which shows
  // that the rank was accepted and the form was what failed.
  EXPECT_EQ(Save(EDITCLAN, form), 0);
  EXPECT_EQ(Data::DecodeString(Open(clan)->name), "Blue Owls II");
}

TEST_F(ClanRequests, JoiningFollowsTheJoinTypeAndTheRequirements) {
  struct Case {
    const char* what;
    std::int32_t joinType;
    std::int32_t minTrophies, minTownhallLevel;
    std::int32_t trophies;  // of the player joining
    std::int32_t code;
    bool member;   // in the clan afterwards
    bool request;  // a join request is pending afterwards
  };
  // With 400 trophies required, 399 is refused with 4 and 400 gets in, so the minimum is
  // inclusive. The town hall row has 1000 trophies against a minimum of 0, which leaves the level
  // as the reason for its 4.
  const Case cases[] = {
      {"open", 0, 0, 1, 0, 1, true, false},
      {"by request", 1, 0, 1, 0, 8, false, true},
      {"closed", -1, 0, 1, 0, 7, false, false},
      {"too few trophies", 0, 400, 1, 399, 4, false, false},
      {"just enough trophies", 0, 400, 1, 400, 1, true, false},
      {"town hall too low", 0, 0, 2, 1000, 4, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    LogInAs("Leader " + std::to_string(n));
    Form form;
    form.name = "Joinable " + std::to_string(n);
    form.joinType = c.joinType;
    form.minTrophies = c.minTrophies;
    form.minTownhallLevel = c.minTownhallLevel;
    const std::int64_t clan = NewClan(form);
    LogInAs("Joiner " + std::to_string(n));
    Change([&](DevServer::Account& a) { a.base.trophies = c.trophies; });
    EXPECT_EQ(Result(Request(JOINCLAN, clan)), c.code);
    EXPECT_EQ(Sync().clanID, c.member ? clan : 0);
    // Pending requests are read from the clan's side, so the leader has to be logged in again.
    LogInAs("Leader " + std::to_string(n));
    EXPECT_EQ(Requests().size(), c.request ? 1u : 0u);
  }

  LogInAs("Wanderer");
  EXPECT_EQ(Result(Request(JOINCLAN, std::int64_t{424242})), 5);
  // A second request to the same clan is noted once.
  const std::int64_t byRequest = Account("Leader 2").base.clanID;
  // "Leader 2" founded the clan of the table's second row, the one that joins by request. Moving
  // that row would break this check and the one for "Joiner 1", who became a member through the
  // first row.
  EXPECT_EQ(Result(Request(JOINCLAN, byRequest)), 8);
  EXPECT_EQ(Result(Request(JOINCLAN, byRequest)), 9);
  // Already a member somewhere.
  LogInAs("Joiner 1");
  EXPECT_EQ(Result(Request(JOINCLAN, byRequest)), 2);
}

TEST_F(ClanRequests, AFullClanTakesNoOneMore) {
  const std::int64_t clan = NewClan();
  // The leader takes one place, so the fillers are numbered from 1 to one below the maximum and
  // together they fill the clan exactly.
  for (int i = 1; i < Data::clanMaxMembers; ++i) server->AddAccount("Filler " + std::to_string(i), "pw");
  for (int i = 1; i < Data::clanMaxMembers; ++i)
    ASSERT_TRUE(
        server->UpdateAccount("Filler " + std::to_string(i), [clan](DevServer::Account& a) { a.base.clanID = clan; }));
  // Makes sure the clan really is full first. It is also open and has no trophy minimum, so the 6
  // below comes from its size.
  ASSERT_EQ(Open(clan)->members.size(), static_cast<std::size_t>(Data::clanMaxMembers));
  LogInAs("Latecomer");
  EXPECT_EQ(Result(Request(JOINCLAN, clan)), 6);
}

TEST_F(ClanRequests, JoinRequestsAreAcceptedAndRefusedByThoseWithThePermission) {
  Form form;
  form.joinType = 1;
  const std::int64_t clan = NewClan(form);
  for (const char* name : {"Asker A", "Asker B"}) {
    LogInAs(name);
    ASSERT_EQ(Result(Request(JOINCLAN, clan)), 8);
  }
  // Place logs the new account in once and then returns to the player who was current, so the
  // elder needs a login of their own afterwards.
  Place("Elder E", clan, kElder);
  LogInAs("Elder E");
  const std::vector<Data::JoinRequest> seen = Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Data::DecodeString(seen[0].name), "Asker A");
  EXPECT_EQ(Result(Request(JOINRESPONSE, seen[0].id, true)), 0);  // an elder may look, not answer

  LogInAs("Ann");
  EXPECT_EQ(Result(Request(JOINRESPONSE, seen[0].id, true)), 1);
  // The code says whether the answer was carried out, not whether the player got in: a refusal
  // also returns 1.
  EXPECT_EQ(Result(Request(JOINRESPONSE, seen[1].id, false)), 1);
  EXPECT_EQ(Result(Request(JOINRESPONSE, seen[1].id, true)), 0);  // settled already
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Account("Asker A").base.clanID, clan);
  EXPECT_EQ(Account("Asker A").base.clanRank, kMember);
  EXPECT_EQ(Account("Asker B").base.clanID, 0);

  // A player who joined another clan meanwhile: the request goes.
  LogInAs("Asker C");
  ASSERT_EQ(Result(Request(JOINCLAN, clan)), 8);
  // Writing the clan id directly bypasses a join, so the request stays pending and the leader's
  // answer is what meets the conflict.
  ASSERT_TRUE(server->UpdateAccount("Asker C", [](DevServer::Account& a) { a.base.clanID = 77; }));
  LogInAs("Ann");
  const std::vector<Data::JoinRequest> late = Requests();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(Result(Request(JOINRESPONSE, late[0].id, true)), 2);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ClanRequests, RankActionsFollowThePermissionTables) {
  enum Action { kick, promote, demote };
  struct Case {
    int mine, theirs;
    Action action;
    std::int32_t code;
    // Both sides are checked, because promoting a co-leader changes the actor's rank too.
    int mineAfter, theirsAfter;  // theirsAfter -1: out of the clan
  };
  const Case cases[] = {
      {kLeader, kMember, promote, 1, kLeader, kElder},
      {kLeader, kElder, promote, 1, kLeader, kCoLeader},
      {kLeader, kCoLeader, promote, 1, kCoLeader, kLeader},  // the lead changes hands
      {kCoLeader, kElder, promote, 1, kCoLeader, kCoLeader},
      {kCoLeader, kMember, promote, 1, kCoLeader, kElder},
      {kCoLeader, kCoLeader, promote, 0, kCoLeader, kCoLeader},
      {kCoLeader, kLeader, promote, 0, kCoLeader, kLeader},
      {kElder, kMember, promote, 0, kElder, kMember},
      {kMember, kMember, promote, 0, kMember, kMember},
      {kLeader, kCoLeader, demote, 1, kLeader, kElder},
      {kLeader, kElder, demote, 1, kLeader, kMember},
      {kLeader, kMember, demote, 0, kLeader, kMember},
      {kCoLeader, kElder, demote, 1, kCoLeader, kMember},
      {kCoLeader, kCoLeader, demote, 0, kCoLeader, kCoLeader},
      {kElder, kElder, demote, 0, kElder, kElder},
      {kLeader, kCoLeader, kick, 1, kLeader, -1},
      {kCoLeader, kMember, kick, 1, kCoLeader, -1},
      {kCoLeader, kElder, kick, 1, kCoLeader, -1},
      {kCoLeader, kLeader, kick, 0, kCoLeader, kLeader},
      {kElder, kMember, kick, 0, kElder, kMember},
  };
  const std::int64_t clan = NewClan();
  int n = 0;
  for (const Case& c : cases) {
    const std::string target = "Target " + std::to_string(++n);
    SCOPED_TRACE(target);
    // Set again for each row, since passing on the lead leaves the player a co-leader. Earlier
    // targets stay in the clan at the ranks they ended with.
    Change([&](DevServer::Account& a) { a.base.clanRank = c.mine; });
    Place(target, clan, c.theirs);
    const std::int64_t id = Account(target).id;
    const std::int32_t request = c.action == kick ? KICKMEMBER : c.action == promote ? PROMOTEMEMBER : DEMOTEMEMBER;
    EXPECT_EQ(Act(request, id), c.code);
    EXPECT_EQ(Me().base.clanRank, c.mineAfter);
    if (c.theirsAfter < 0) {
      EXPECT_EQ(Account(target).base.clanID, 0);
    } else {
      EXPECT_EQ(Account(target).base.clanID, clan);
      EXPECT_EQ(Account(target).base.clanRank, c.theirsAfter);
    }
  }
  // Nobody acts on themselves or on a member of another clan.
  Change([](DevServer::Account& a) { a.base.clanRank = kLeader; });
  EXPECT_EQ(Act(PROMOTEMEMBER, Me().id), 0);
  Place("Stranger", 555, kMember);
  EXPECT_EQ(Act(KICKMEMBER, Account("Stranger").id), 0);
}

TEST_F(ClanRequests, TheLeadPassesOnAndTheLastToLeaveEndsTheClan) {
  const std::int64_t clan = NewClan();
  Place("Elder Rich", clan, kElder);
  Place("Elder Poor", clan, kElder);
  Place("Plain", clan, kMember);
  // Two elders and no co-leader remain, and the trophies decide between them.
  ASSERT_TRUE(server->UpdateAccount("Elder Rich", [](DevServer::Account& a) { a.base.trophies = 900; }));
  EXPECT_EQ(Result(Request(LEAVECLAN)), 1);
  EXPECT_EQ(Me().base.clanID, 0);
  EXPECT_EQ(Account("Elder Rich").base.clanRank, kLeader);  // no co-leader: the elder with the most trophies
  EXPECT_EQ(Account("Elder Poor").base.clanRank, kElder);
  EXPECT_EQ(Result(Request(JOINCLAN, clan)), 3);  // the join gap
  EXPECT_EQ(Result(Request(LEAVECLAN)), 0);       // in no clan

  // The new leader goes last, so the lead does not have to pass on again before the clan is empty.
  for (const char* name : {"Plain", "Elder Poor", "Elder Rich"}) {
    LogInAs(name);
    EXPECT_EQ(Result(Request(LEAVECLAN)), 1);
  }
  EXPECT_FALSE(Open(clan).has_value());
  Packet a = Ask(Request(GETCLANS, std::int32_t{0}));
  EXPECT_TRUE(Data::ReadCompressed<Data::ClansList>(a)->clans.empty());
}

TEST_F(ClanRequests, TheClanListRanksByTrophiesAndPages) {
  for (int i = 0; i < 23; ++i) {
    LogInAs("Founder " + std::to_string(i));
    Change([i](DevServer::Account& a) { a.base.trophies = 100 * i; });
    Form form;
    form.name = "Clan No " + std::to_string(i);
    NewClan(form);
  }
  struct Case {
    std::int32_t asked, page, count;
    const char* first;
  };
  // Page 0 is answered with page 1, and page 9 with the last page, 2. The 23 clans split into 20
  // and 3, so page 2 begins with founder 2.
  for (const Case c : {Case{0, 1, 20, "Clan No 22"}, Case{2, 2, 3, "Clan No 2"}, Case{9, 2, 3, "Clan No 2"}}) {
    Packet a = Ask(Request(GETCLANS, c.asked));
    const std::optional<Data::ClansList> list = Data::ReadCompressed<Data::ClansList>(a);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->page, c.page) << c.asked;
    EXPECT_EQ(list->pagesCount, 2);
    ASSERT_EQ(static_cast<std::int32_t>(list->clans.size()), c.count);
    EXPECT_EQ(Data::DecodeString(list->clans[0].name), c.first);
    // Ranks run on across pages: page 2 starts at (2 - 1) * 20 + 1 = 21, where the founder's
    // trophies are 100 * (22 - 20) = 200.
    EXPECT_EQ(list->clans[0].rank, (c.page - 1) * 20 + 1);
    EXPECT_EQ(list->clans[0].trophies, 100 * (22 - (c.page - 1) * 20));
  }
}

TEST_F(ClanRequests, ClanChatIsForMembersAndKeepsWhatWasTyped) {
  const std::int64_t clan = NewClan();
  Place("Mate", clan, kMember);
  // The client doubles each apostrophe of what was typed.
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("it''s ours, isn''t it? ''''"), std::int32_t{2}, clan)), 1);
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("to another clan"), std::int32_t{2}, clan + 1)), 0);
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("hello world"), std::int32_t{1}, std::int64_t{0})), 1);

  LogInAs("Mate");
  const std::vector<Data::CharMessage> clanChat = Chats(2);
  ASSERT_EQ(clanChat.size(), 1u);
  // Each doubled apostrophe becomes one again, so the four at the end become two.
  EXPECT_EQ(Data::DecodeString(clanChat[0].message), "it's ours, isn't it? ''");
  EXPECT_EQ(clanChat[0].type, Data::ChatType::clan);
  EXPECT_EQ(clanChat[0].clanID, clan);
  const std::vector<Data::CharMessage> global = Chats(1);
  ASSERT_EQ(global.size(), 1u);
  // This message was sent with clan id 0, so the id seen here was filled in from the sender's
  // membership.
  EXPECT_EQ(global[0].clanID, clan);  // a clan mate shows as an ally in the global chat too
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("reply"), std::int32_t{2}, clan)), 1);
  // Passing the id of the newest message already held returns what came after it: the reply,
  // without the first message.
  EXPECT_EQ(Chats(2, clanChat[0].id).size(), 1u);

  LogInAs("Outsider");
  EXPECT_TRUE(Chats(2).empty());
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("let me in"), std::int32_t{2}, clan)), 0);
  Change([](DevServer::Account& a) { a.base.banned = true; });
  EXPECT_EQ(Result(Request(SENDCHAT, Data::EncodeString("spam"), std::int32_t{1}, std::int64_t{0})), 2);
}

TEST_F(ClanRequests, ChatReports) {
  ASSERT_EQ(Result(Request(SENDCHAT, Data::EncodeString("mine"), std::int32_t{1}, std::int64_t{0})), 1);
  LogInAs("Reporter");
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(Result(Request(SENDCHAT, Data::EncodeString("m" + std::to_string(i)), std::int32_t{1}, std::int64_t{0})),
              1);
  const std::vector<Data::CharMessage> all = Chats(1);
  // One message from the first player and six from the reporter, oldest first: index 0 is "mine"
  // and indexes 1 to 6 are "m0" to "m5".
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(Result(Request(REPORTCHAT, all[1].id)), 0);            // one's own message
  EXPECT_EQ(Result(Request(REPORTCHAT, std::int64_t{12345})), 0);  // no such message
  LogInAs("Ann");
  // Starts at 1 because index 0 is this player's own message, which cannot be reported. These five
  // use up the day's allowance.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Result(Request(REPORTCHAT, all[static_cast<std::size_t>(i)].id)), 1);
  EXPECT_EQ(Result(Request(REPORTCHAT, all[6].id)), 2);  // five in a day
  server->AdvanceClock(std::chrono::hours(25));
  // The same message goes through once the day has passed, so the refused attempt did not count as
  // a report of it.
  EXPECT_EQ(Result(Request(REPORTCHAT, all[6].id)), 1);
}

}  // namespace
