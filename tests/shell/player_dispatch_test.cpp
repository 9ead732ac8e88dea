// Player's dispatcher: every answer read as its layout says, routed to the
// screen that owns it, the outstanding-sync flag cleared by exactly the
// listed answers, bad answers logged without changing anything, and the ids
// that get no handling ignored without a read or a log line.

#include "engine/scene.h"
#include "player_fixture.h"
#include "shell/shell.h"

#include <sstream>

namespace playertest {
namespace {

using Sarnelle::Packet;
// SYNC's number on the wire, used to count how many such requests reached the server.
constexpr std::int32_t kSync = ToInt(RequestsID::SYNC);

// A missing id prints as "null", which keeps it apart from an id of 0.
std::string Str(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "null"; }

// Every screen at once, recording its calls as text.
struct FakeScreens final : Engine::Tracked,
                           Seams::StoreScreen,
                           Seams::ResearchScreen,
                           Seams::SettingsScreen,
                           Seams::SearchScreen,
                           Seams::BattleScreen,
                           Seams::ScoutScreen,
                           Seams::BattleReportsScreen,
                           Seams::ClanScreen,
                           Seams::ClanJoinRequestRow,
                           Seams::ChatScreen,
                           Seams::PlayersRankingScreen {
  // One object stands in for many screens, so this list also shows the order of calls across them.
  std::vector<std::string> calls;
  // The answer isActive gives for every screen this object is registered as; the kick test sets it
  // to imitate an open clan window.
  bool active = false;
  int syncs = 0;
  Seams::MainScreen* main = nullptr;

  // Turns a call into text such as "ShieldPurchased(1,3)". Bools print as 1 or 0 because the
  // stream has no boolalpha, so expected strings must use digits.
  template <class... A>
  void Call(const std::string& name, const A&... args) {
    std::ostringstream s;
    s << name << "(";
    // Leaves out the comma before the first argument. The fold below runs left to right, so
    // arguments keep their order.
    bool first = true;
    ((s << (first ? "" : ",") << args, first = false), ...);
    s << ")";
    calls.push_back(s.str());
  }

  bool isActive() const override { return active; }
  void Sync() override { ++syncs; }
  void ShieldPurchased(bool ok, int pack) override { Call("ShieldPurchased", ok, pack); }
  void GemPurchased() override { Call("GemPurchased"); }
  void ResourcePurchased(bool ok, int pack) override { Call("ResourcePurchased", ok, pack); }
  // Only the id of the record is noted, or "null" when the answer brought none; the contents of
  // the list are checked elsewhere.
  void ResearchResponse(int r, const std::optional<Data::Research>& research) override {
    Call("ResearchResponse", r, research ? std::to_string(research->id) : "null");
  }
  void EmailSendResponse(int r, int e) override { Call("EmailSendResponse", r, e); }
  // Records the length of the password, not its text: "pw12" shows as 4.
  void EmailConfirmResponse(int r, const std::string& pw) override { Call("EmailConfirmResponse", r, pw.size()); }
  // The number from the answer and the id inside the opponent record are noted separately, so a
  // mix-up between them shows.
  void FindResponded(std::int64_t t, std::optional<Data::OpponentData> o) override {
    Call("FindResponded", t, o ? Str(o->id) : "null");
  }
  void StartBattleConfirm(bool c, std::optional<std::vector<Data::BattleStartBuildingData>> b, int w, int l) override {
    Call("StartBattleConfirm", c, b ? std::to_string(b->size()) : "null", w, l);
  }
  void BattleEnded(int a, int b, int c, int d, int e, int f, int g) override {
    Call("BattleEnded", a, b, c, d, e, f, g);
  }
  void Open(Data::Player p, Data::BattleType t, std::optional<Data::BattleReport> r) override {
    Call("ScoutOpen", p.id, static_cast<int>(t), r ? "report" : "null");
  }
  // Two of the interfaces have an OpenResponse, told apart by parameter type. They are recorded
  // under different names, ReportsOpen here and RankingOpen for the ranking.
  void OpenResponse(std::vector<Data::BattleReportItem> reports) override { Call("ReportsOpen", reports.size()); }
  void PlayReply(Data::BattleReport report, Data::Player player) override {
    Call("PlayReply", report.attacker, player.id);
  }
  void Close() override { Call("ClanClose"); }
  void ClanOpen(std::optional<Data::Clan> c, std::optional<std::vector<Data::ClanMember>> m) override {
    Call("ClanOpen", c ? std::to_string(c->id) : "null", m ? std::to_string(m->size()) : "null");
  }
  void ClansListOpen(Data::ClansList c) override { Call("ClansListOpen", c.page, c.clans.size()); }
  void JoinResponse(int r) override { Call("JoinResponse", r); }
  void LeaveResponse(int r) override { Call("LeaveResponse", r); }
  void EditResponse(int r) override { Call("EditResponse", r); }
  void CreateResponse(int r) override { Call("CreateResponse", r); }
  void OpenRequestsList(std::vector<Data::JoinRequest> r) override { Call("OpenRequestsList", r.size()); }
  void kickResponse(std::int64_t id, int r) override { Call("kickResponse", id, r); }
  void PromoteResponse(std::int64_t id, int r) override { Call("PromoteResponse", id, r); }
  void DemoteResponse(std::int64_t id, int r) override { Call("DemoteResponse", id, r); }
  // Both OPENWAR and WARREPORT end here; the second argument tells them apart, 0 for the former
  // and 1 for the latter.
  void WarOpen(std::optional<Data::ClanWarData> d, bool report) override {
    Call("WarOpen", d ? std::to_string(d->id) : "null", report);
  }
  void WarStartResponse(int r) override { Call("WarStartResponse", r); }
  void WarSearchCancelResponse(int r) override { Call("WarSearchCancelResponse", r); }
  void WarStarted(std::int64_t id) override { Call("WarStarted", id); }
  void AttackResponse(std::int64_t t, std::optional<Data::OpponentData> o) override {
    Call("AttackResponse", t, o ? Str(o->id) : "null");
  }
  void OpenWarHistoryList(std::vector<Data::ClanWarData> w) override { Call("OpenWarHistoryList", w.size()); }
  // This is the pending join-request row's answer, hence the name RowResponse in the record.
  void Response(int r) override { Call("RowResponse", r); }
  void ChatSynced(std::vector<Data::CharMessage> m, int type) override { Call("ChatSynced", m.size(), type); }
  void ChatSendResponse(int r) override { Call("ChatSendResponse", r); }
  void ReportResult(int r) override { Call("ReportResult", r); }
  void OpenResponse(Data::PlayersRanking r) override { Call("RankingOpen", r.page, r.players.size()); }
};

// The main screen's part of the calls goes to the same record.
struct RecordingMain final : Engine::Tracked, Seams::MainScreen {
  // Must be set before the first unread update, which dereferences it; the fixture's SetUp does
  // so.
  FakeScreens* screens = nullptr;
  bool isActive() const override { return false; }
  // Sharing the record lets the table demand that the badge is reset before the list opens:
  // "Unread(0)", then "ReportsOpen(2)".
  void ChangeUnreadBattleReports(int count) override { screens->Call("Unread", count); }
  void DataSynced() override {}
  std::vector<Seams::UnconfirmedPlacement> UnidentifiedBuildings() const override { return {}; }
  // No building is ever found, so the COLLECT row exercises an answer for an unknown building,
  // which must still clear the flag.
  Seams::PlacedBuilding* FindPlacedBuilding(std::int64_t) override { return nullptr; }
};

// With nothing after the id, this is also the shortest truncated answer, as in the BUILD case
// without its code.
Packet P(RequestsID id) {
  Packet p;
  p.Write(ToInt(id));
  return p;
}
template <class... V>
Packet P(RequestsID id, V... values) {
  // Values follow the id in argument order, each written by its own type. Callers therefore spell
  // out the width, as in I{1} or L{12}; a wrong width would shift everything read after it.
  Packet p = P(id);
  (p.Write(values), ...);
  return p;
}
template <class T>
Packet& Rec(Packet& p, const T& record) {
  // Appends to the packet passed in and returns that same packet. In the table, the lambdas'
  // deduced return type is a plain Packet, so returning this reference copies the local packet out
  // before it is destroyed.
  Data::WriteCompressed(p, record);
  return p;
}

Data::Player OtherPlayer(std::int64_t id) {
  Data::Player p;
  p.id = id;
  return p;
}

Data::Clan ClanWithWar(std::int64_t id, std::int64_t warId) {
  Data::Clan c;
  c.id = id;
  // A default clan already holds a war object, so "no war" is expressed by id 0 and not by a null
  // pointer.
  c.war->id = warId;
  return c;
}

Data::CharMessage Message(std::int64_t id) {
  Data::CharMessage m;
  m.id = id;
  m.type = Data::ChatType::global;
  return m;
}

// One answer and its expected effects. The calls apply when screens are registered; without them
// the same answer must be read and must clear the flag in the same way.
struct Row {
  const char* what;
  // A function, so the packet is built afresh each time the row is sent.
  std::function<Packet()> make;
  std::vector<std::string> calls;
  // True when the answer frees the player to sync again, which the test sees as exactly one more
  // SYNC at the server.
  bool clears;
};

std::vector<Row> Rows() {
  using R = RequestsID;
  using I = std::int32_t;
  using L = std::int64_t;
  // Success alone does not decide clearing: BUILD clears on 1 but not on 4, TRAIN does not clear
  // even on 1, and BOOST clears on 0. An empty call list means that no screen may hear about the
  // answer.
  return {
      {"BUILD ok", [] { return P(R::BUILD, I{1}); }, {}, true},
      {"BUILD place taken", [] { return P(R::BUILD, I{4}); }, {}, false},
      {"UPGRADE ok", [] { return P(R::UPGRADE, I{1}); }, {}, true},
      {"UPGRADE no builder", [] { return P(R::UPGRADE, I{5}); }, {}, false},
      {"INSTANTBUILD ok", [] { return P(R::INSTANTBUILD, I{1}); }, {}, true},
      {"INSTANTBUILD no gems", [] { return P(R::INSTANTBUILD, I{2}); }, {}, false},
      {"TRAIN ok never clears", [] { return P(R::TRAIN, I{1}); }, {}, false},
      {"CANCELTRAIN ok", [] { return P(R::CANCELTRAIN, I{1}); }, {}, true},
      {"CANCELTRAIN failed", [] { return P(R::CANCELTRAIN, I{2}); }, {}, false},
      {"BREW ok", [] { return P(R::BREW, I{1}); }, {}, true},
      {"BREW no capacity", [] { return P(R::BREW, I{4}); }, {}, false},
      {"CANCELBREW ok", [] { return P(R::CANCELBREW, I{1}); }, {}, true},
      {"BOOST whatever the result", [] { return P(R::BOOST, I{0}); }, {}, true},
      {"RENAME ok", [] { return P(R::RENAME, I{1}); }, {}, true},
      {"RENAME taken", [] { return P(R::RENAME, I{0}); }, {}, false},
      {"COLLECT of no building", [] { return P(R::COLLECT, L{999}, I{5}); }, {}, true},
      {"BUYSHIELD ok", [] { return P(R::BUYSHIELD, I{1}, I{3}); }, {"ShieldPurchased(1,3)"}, true},
      {"BUYSHIELD failed has no pack", [] { return P(R::BUYSHIELD, I{0}); }, {"ShieldPurchased(0,0)"}, false},
      {"BUYGEM ok", [] { return P(R::BUYGEM, I{1}, I{77}); }, {"GemPurchased()"}, true},
      {"BUYGEM failed", [] { return P(R::BUYGEM, I{2}); }, {}, false},
      {"BUYRESOURCE failed keeps its pack",
       [] { return P(R::BUYRESOURCE, I{0}, I{4}); },
       {"ResourcePurchased(0,4)"},
       false},
      {"BUYRESOURCE ok", [] { return P(R::BUYRESOURCE, I{1}, I{2}); }, {"ResourcePurchased(1,2)"}, true},
      {"EMAILCODE", [] { return P(R::EMAILCODE, I{1}, I{300}); }, {"EmailSendResponse(1,300)"}, false},
      {"EMAILCONFIRM",
       [] { return P(R::EMAILCONFIRM, I{1}, std::string("pw12")); },
       {"EmailConfirmResponse(1,4)"},
       false},
      {"BATTLEFIND none", [] { return P(R::BATTLEFIND, L{0}); }, {"FindResponded(0,null)"}, false},
      {"BATTLEFIND negative", [] { return P(R::BATTLEFIND, L{-3}); }, {"FindResponded(-3,null)"}, false},
      {"BATTLEFIND found",
       [] {
         // The opponent record follows a positive id only. The rows with 0 and -3 end after the
         // number, and the screen gets a null opponent.
         Packet p = P(R::BATTLEFIND, L{12});
         Data::OpponentData o;
         o.id = 12;
         return Rec(p, o);
       },
       {"FindResponded(12,12)"},
       false},
      {"BATTLESTART refused", [] { return P(R::BATTLESTART, false, true); }, {"StartBattleConfirm(0,null,0,0)"}, false},
      {"BATTLESTART confirmed",
       [] {
         // The two numbers come before the building list on the wire, although the screen takes
         // the list first. In the refused row nothing follows the flags, so the screen gets null
         // and zeros.
         Packet p = P(R::BATTLESTART, true, true, I{30}, I{12});
         return Rec(p, std::vector<Data::BattleStartBuildingData>(2));
       },
       {"StartBattleConfirm(1,2,30,12)"},
       false},
      {"BATTLEEND",
       [] { return P(R::BATTLEEND, I{3}, I{10}, I{100}, I{200}, I{5}, I{25}, I{480}); },
       {"BattleEnded(3,10,100,200,5,25,480)"},
       false},
      {"SCOUT refused", [] { return P(R::SCOUT, I{0}); }, {}, false},
      {"SCOUT",
       [] {
         // Result, battle type and then the player. No report is sent, so the screen gets a null
         // one; a refused scout opens nothing at all.
         Packet p = P(R::SCOUT, I{1}, I{2});
         return Rec(p, OtherPlayer(55));
       },
       {"ScoutOpen(55,2,null)"},
       false},
      {"BATTLEREPORTS",
       [] {
         // A non-empty list resets the unread badge first and then opens the reports.
         Packet p = P(R::BATTLEREPORTS, I{1});
         return Rec(p, std::vector<Data::BattleReportItem>(2));
       },
       {"Unread(0)", "ReportsOpen(2)"},
       false},
      {"BATTLEREPORTS empty keeps the badge",
       [] {
         // With an empty list the reports still open but the badge is left alone, so no Unread
         // call is expected.
         Packet p = P(R::BATTLEREPORTS, I{1});
         return Rec(p, std::vector<Data::BattleReportItem>{});
       },
       {"ReportsOpen(0)"},
       false},
      {"BATTLEREPORTS failed", [] { return P(R::BATTLEREPORTS, I{0}); }, {"ReportsOpen(0)"}, false},
      {"BATTLEREPORT",
       [] {
         Packet p = P(R::BATTLEREPORT, I{1});
         Data::BattleReport r;
         r.attacker = 8;
         // The attacker's report comes first and the player second. The ids 8 and 9 differ, so
         // reading them in the wrong order would show.
         Rec(p, r);
         return Rec(p, OtherPlayer(9));
       },
       {"PlayReply(8,9)"},
       false},
      {"BATTLEREPORT failed", [] { return P(R::BATTLEREPORT, I{0}); }, {}, false},
      {"OPENCLAN none", [] { return P(R::OPENCLAN, false); }, {"ClanOpen(null,null)"}, false},
      {"OPENCLAN without a war ends after the clan",
       [] {
         Packet p = P(R::OPENCLAN, true);
         // War id 0 ends the reading here. The member list that follows stays unread, and that
         // must not count as a bad answer.
         Rec(p, ClanWithWar(4, 0));
         return Rec(p, std::vector<Data::ClanMember>(3));  // not read
       },
       {"ClanOpen(4,null)"},
       false},
      {"OPENCLAN with a war",
       [] {
         Packet p = P(R::OPENCLAN, true);
         // A non-zero war id makes the dispatcher read on, so the three members reach the screen.
         Rec(p, ClanWithWar(4, 6));
         return Rec(p, std::vector<Data::ClanMember>(3));
       },
       {"ClanOpen(4,3)"},
       false},
      {"GETCLANS",
       [] {
         Packet p = P(R::GETCLANS);
         Data::ClansList c;
         // Page and size differ, 2 and 3, so swapping them would change the recorded text.
         c.page = 2;
         c.clans.resize(3);
         return Rec(p, c);
       },
       {"ClansListOpen(2,3)"},
       false},
      {"JOINCLAN", [] { return P(R::JOINCLAN, I{1}); }, {"JoinResponse(1)"}, false},
      {"LEAVECLAN", [] { return P(R::LEAVECLAN, I{0}); }, {"LeaveResponse(0)"}, false},
      {"EDITCLAN", [] { return P(R::EDITCLAN, I{1}); }, {"EditResponse(1)"}, false},
      {"CREATECLAN", [] { return P(R::CREATECLAN, I{2}); }, {"CreateResponse(2)"}, false},
      {"JOINREQUESTS",
       [] {
         Packet p = P(R::JOINREQUESTS);
         return Rec(p, std::vector<Data::JoinRequest>(2));
       },
       {"OpenRequestsList(2)"},
       false},
      {"JOINRESPONSE with no row pending", [] { return P(R::JOINRESPONSE, I{1}); }, {}, false},
      {"KICKMEMBER answer", [] { return P(R::KICKMEMBER, L{4}, I{1}); }, {"kickResponse(4,1)"}, false},
      {"KICKMEMBER notice, window closed", [] { return P(R::KICKMEMBER, L{4}, I{-1}, std::string("x")); }, {}, false},
      {"PROMOTEMEMBER answer", [] { return P(R::PROMOTEMEMBER, L{5}, I{2}); }, {"PromoteResponse(5,2)"}, false},
      {"DEMOTEMEMBER answer", [] { return P(R::DEMOTEMEMBER, L{6}, I{0}); }, {"DemoteResponse(6,0)"}, false},
      {"OPENWAR",
       [] {
         Packet p = P(R::OPENWAR);
         Data::ClanWarData w;
         w.id = 31;
         return Rec(p, w);
       },
       {"WarOpen(31,0)"},
       false},
      {"STARTWAR", [] { return P(R::STARTWAR, I{1}); }, {"WarStartResponse(1)"}, false},
      {"CANCELWAR", [] { return P(R::CANCELWAR, I{0}); }, {"WarSearchCancelResponse(0)"}, false},
      {"WARSTARTED", [] { return P(R::WARSTARTED, I{9}); }, {"WarStarted(9)"}, false},
      {"WARATTACK none", [] { return P(R::WARATTACK, L{0}); }, {"AttackResponse(0,null)"}, false},
      {"WARATTACK",
       [] {
         Packet p = P(R::WARATTACK, L{17});
         Data::OpponentData o;
         o.id = 17;
         return Rec(p, o);
       },
       {"AttackResponse(17,17)"},
       false},
      {"WARREPORTLIST",
       [] { return P(R::WARREPORTLIST, Data::Serialize(std::vector<Data::ClanWarData>(2))); },
       {"OpenWarHistoryList(2)"},
       false},
      {"WARREPORT none", [] { return P(R::WARREPORT, false); }, {"WarOpen(null,1)"}, false},
      {"WARREPORT",
       [] {
         // The flag says whether a war follows; with false the screen is still opened, with a null
         // war.
         Packet p = P(R::WARREPORT, true);
         Data::ClanWarData w;
         w.id = 3;
         return Rec(p, w);
       },
       {"WarOpen(3,1)"},
       false},
      {"GETCHATS",
       [] {
         Packet p = P(R::GETCHATS);
         Rec(p, std::vector<Data::CharMessage>{Message(1), Message(2)});
         // The chat type is a separate 32-bit value after the list. An answer that stops before it
         // is one of the bad cases further down.
         p.Write(std::int32_t{2});
         return p;
       },
       {"ChatSynced(2,2)"},
       false},
      {"SENDCHAT", [] { return P(R::SENDCHAT, I{1}); }, {"ChatSendResponse(1)"}, false},
      {"REPORTCHAT", [] { return P(R::REPORTCHAT, I{0}); }, {"ReportResult(0)"}, false},
      {"PLAYERSRANK",
       [] {
         Packet p = P(R::PLAYERSRANK);
         Data::PlayersRanking r;
         r.page = 4;
         r.players.resize(5);
         return Rec(p, r);
       },
       {"RankingOpen(4,5)"},
       false},
  };
}

// The parameter says whether screens are registered, so the whole table runs twice: once with
// calls recorded and once with nobody to receive them.
class PlayerDispatch : public PlayerGame, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PlayerGame::SetUp();
    // Turns off the base fixture's own registration, so that the hook below decides which screens
    // exist.
    registerScreens = false;
    withScreens = GetParam();
    fakeMain.screens = &fakes;
    // Set before LogIn at the end of SetUp, because logging in brings up the game scene that runs
    // this hook.
    onGameScene = [this](Player&) {
      Shell::scene().screens.Put<Seams::HudView>(hud);
      // The HUD is present in both variants; everything registered after this point is not.
      if (!withScreens) return;
      Shell::scene().screens.Put<Seams::MainScreen>(fakeMain);
      Shell::scene().screens.Put<Seams::StoreScreen>(fakes);
      Shell::scene().screens.Put<Seams::ResearchScreen>(fakes);
      Shell::scene().screens.Put<Seams::SettingsScreen>(fakes);
      Shell::scene().screens.Put<Seams::SearchScreen>(fakes);
      Shell::scene().screens.Put<Seams::BattleScreen>(fakes);
      Shell::scene().screens.Put<Seams::ScoutScreen>(fakes);
      Shell::scene().screens.Put<Seams::BattleReportsScreen>(fakes);
      // The same object is put under each interface separately. ClanJoinRequestRow is not among
      // them, which is why the JOINRESPONSE row expects no call.
      Shell::scene().screens.Put<Seams::ClanScreen>(fakes);
      Shell::scene().screens.Put<Seams::ChatScreen>(fakes);
      Shell::scene().screens.Put<Seams::PlayersRankingScreen>(fakes);
    };
    StoreAccount("Router", std::string("pw"));
    LogIn();
  }

  bool withScreens = false;
  FakeScreens fakes;
  RecordingMain fakeMain;
};

TEST_P(PlayerDispatch, EveryAnswerReadRoutedAndClearedAsListed) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    fakes.calls.clear();
    // The log grows through the whole table, so each row compares against the count before it.
    const std::size_t errors = log.Count("was dropped");
    // Lets requests already on their way reach the server, so an earlier SYNC is not counted as
    // this row's doing.
    Barrier();
    const int syncs = server->Count(kSync);
    ServerSends(row.make());
    Barrier();
    // Checked in both directions: a clearing answer must cause one SYNC, and any other answer must
    // cause none.
    EXPECT_EQ(server->Count(kSync), syncs + (row.clears ? 1 : 0));
    EXPECT_EQ(log.Count("was dropped"), errors);
    if (withScreens) {
      EXPECT_EQ(fakes.calls, row.calls);
    } else {
      EXPECT_TRUE(fakes.calls.empty());
    }
    // The SYNC a clearing answer caused has its answer before the next row.
    if (row.clears) {
      // A SYNC is unanswered while lastUpdateSent is later than lastUpdate. The assertion ends the
      // table on a timeout, because the SYNC counts of later rows would no longer mean anything.
      ASSERT_TRUE(StepUntil([&] { return player->lastUpdateSent <= player->lastUpdate; }));
    }
  }
}

// Bool() supplies false and true, and the lambda turns them into readable test name suffixes.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutScreens, PlayerDispatch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Screens" : "NoScreens"; });

using PlayerAnswers = PlayerGame;

TEST_F(PlayerAnswers, BadAnswersAreLoggedWithTheirIdAndChangeNothing) {
  StoreAccount("Bad", std::string("pw"));
  // The target of the truncated COLLECT below, which names building 77. Its stock of 120 and its
  // collecting flag show whether anything was applied before the read failed.
  FakeBuilding mine;
  mine.record.id = Data::BuildingID::goldmine;
  mine.record.databaseID = 77;
  mine.record.goldStorage = 120;
  main.placed.push_back(&mine);
  FakeScreens fakes;
  onGameScene = [&](Player&) {
    // Screens are registered for the RESEARCH, BATTLEEND and GETCHATS cases, so a call made from a
    // half-read answer would be recorded.
    Shell::scene().screens.Put<Seams::ResearchScreen>(fakes);
    Shell::scene().screens.Put<Seams::BattleScreen>(fakes);
    Shell::scene().screens.Put<Seams::ChatScreen>(fakes);
  };
  LogIn();

  Data::Player record = Data::Player{};
  // Makes the record differ from the player's own, so the comparison with the snapshot would fail
  // if part of it were applied.
  record.gems = 999999;
  const std::vector<std::uint8_t> good = Data::Compress(Data::Serialize(record));
  struct Bad {
    const char* what;
    std::function<Packet()> make;
    // The log line must name the request by both number and name.
    const char* logged;
  };
  using R = RequestsID;
  const Bad cases[] = {
      {"SYNC count past the end",
       [] {
         // The count promises 100 bytes but only 10 follow, so the read must stop at the end of
         // the packet.
         Packet p = P(R::SYNC, std::int32_t{1}, std::int32_t{100});
         p.Write(std::vector<std::uint8_t>(10, 0x1f));
         return p;
       },
       "request 2 (SYNC)"},
      {"SYNC bytes that are not gzip",
       [] {
         // The count of 5 matches the bytes this time, so the failure comes later, when they are
         // unpacked.
         Packet p = P(R::SYNC, std::int32_t{1}, std::int32_t{5});
         p.Write(std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
         return p;
       },
       "request 2 (SYNC)"},
      {"SYNC gzip cut short",
       [&] {
         Packet p = P(R::SYNC, std::int32_t{1});
         // Half of a valid compressed record. Its length prefix is correct for the half, so it is
         // the gzip stream itself that ends early.
         const std::vector<std::uint8_t> half(good.begin(),
                                              good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
         Data::WriteCompressedBytes(p, half);
         return p;
       },
       "request 2 (SYNC)"},
      {"SYNC another record",
       [] {
         // Valid compression around a valid record of the wrong type, so the failure comes only
         // when the record is parsed as a player.
         Packet p = P(R::SYNC, std::int32_t{1});
         return Rec(p, Data::ClansList{});
       },
       "request 2 (SYNC)"},
      {"SYNC a null record",
       [] {
         // This unpacks and parses, yet holds no player; applying it would leave nothing to show,
         // so it counts as a bad answer.
         Packet p = P(R::SYNC, std::int32_t{1});
         Data::WriteCompressedBytes(p, Data::Compress(Data::SerializeNull<Data::Player>()));
         return p;
       },
       "request 2 (SYNC)"},
      {"SYNC result without the record", [] { return P(R::SYNC, std::int32_t{1}); }, "request 2 (SYNC)"},
      {"BUILD without its code", [] { return P(R::BUILD); }, "request 3 (BUILD)"},
      {"COLLECT without the amount", [] { return P(R::COLLECT, std::int64_t{77}); }, "request 5 (COLLECT)"},
      {"RESEARCH with a broken record",
       [] {
         // The bytes match their count of 3 but are no compressed record. The result code before
         // them was already read, and the research screen must still hear nothing.
         Packet p = P(R::RESEARCH, std::int32_t{1}, std::int32_t{3});
         p.Write(std::vector<std::uint8_t>{1, 2, 3});
         return p;
       },
       "request 40 (RESEARCH)"},
      {"BATTLEEND short", [] { return P(R::BATTLEEND, std::int32_t{3}, std::int32_t{1}, std::int32_t{2}); },
       "request 14 (BATTLEEND)"},
      {"GETCHATS without its type",
       [] {
         // The list itself is complete, so the chat screen may be called only once the type has
         // been read as well.
         Packet p = P(R::GETCHATS);
         return Rec(p, std::vector<Data::CharMessage>{Message(1)});
       },
       "request 30 (GETCHATS)"},
      {"WARREPORTLIST that is not XML", [] { return P(R::WARREPORTLIST, std::string("<ArrayOf")); },
       "request 26 (WARREPORTLIST)"},
      {"AUTH again, truncated", [] { return P(R::AUTH, std::int32_t{1}); }, "request 1 (AUTH)"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    // Snapshots are taken anew for each case, so a change is pinned to the answer that made it.
    const Data::Player before = player->data;
    const Data::InitializationData init = player->initializationData;
    const int gold = player->gold();
    const std::size_t logged = log.Count(c.logged);
    const std::size_t hudWrites = hud.resources.size();
    const int syncs = server->Count(kSync);
    ServerSends(c.make());
    // Gives a SYNC sent by mistake time to reach the server before the counts are compared.
    Barrier();
    // Exactly one line per bad answer: neither silence nor repeated logging passes.
    EXPECT_EQ(log.Count(c.logged), logged + 1);
    Data::Player now = player->data;
    now.nowTime = before.nowTime;  // the clock runs on
    EXPECT_TRUE(now == before);
    EXPECT_EQ(player->initializationData, init);
    EXPECT_EQ(player->gold(), gold);
    EXPECT_EQ(hud.resources.size(), hudWrites);
    EXPECT_EQ(server->Count(kSync), syncs);  // nothing cleared `updating`
    EXPECT_EQ(mine.record.goldStorage, 120);
    // A COLLECT that is handled turns this flag off, so it staying on shows that the building was
    // not touched.
    EXPECT_TRUE(mine.collecting);
    EXPECT_TRUE(fakes.calls.empty());
  }
  // Bad answers are dropped one by one, and the connection survives the whole series.
  EXPECT_TRUE(player->connected());
}

TEST_F(PlayerAnswers, IgnoredIdsAreNotReadAndNotLogged) {
  StoreAccount("Quiet", std::string("pw"));
  LogIn();
  const Data::Player before = player->data;
  const int syncs = server->Count(kSync);
  // Besides ids inside the normal range, the list has 0, a negative and the largest 32-bit value,
  // so ids cannot be used as an index unchecked.
  for (std::int32_t id : {4, 6, 13, 32, 33, 36, 46, 54, 0, 55, -1, 1000, 2147483647}) {
    SCOPED_TRACE(id);
    // Counts all log lines, not just those about dropped answers, so any message at all fails.
    const std::size_t lines = log.Lines().size();
    Packet p;
    p.Write(id);
    p.Write(std::int32_t{1});  // would be a result code or a count if it were read
    p.Write(std::vector<std::uint8_t>{0xde, 0xad});
    ServerSends(p);
    // The same id with nothing behind it. A handler that tried to read would run past the end and
    // leave a log line.
    Packet bare;
    bare.Write(id);
    ServerSends(bare);
    EXPECT_EQ(log.Lines().size(), lines);
  }
  Barrier();
  Data::Player now = player->data;
  now.nowTime = before.nowTime;
  EXPECT_TRUE(now == before);
  EXPECT_EQ(server->Count(kSync), syncs);
}

TEST_F(PlayerAnswers, CollectTakesTheAmountFromTheMineAndAlwaysClears) {
  StoreAccount("Col", std::string("pw"));
  // Three kinds of mine, each with its own storage field, and a town hall that is not a mine.
  FakeBuilding gold, elixir, dark, hall;
  gold.record.id = Data::BuildingID::goldmine;
  gold.record.databaseID = 10;
  gold.record.goldStorage = 120;
  elixir.record.id = Data::BuildingID::elixirmine;
  elixir.record.databaseID = 11;
  elixir.record.elixirStorage = 90;
  dark.record.id = Data::BuildingID::darkelixirmine;
  dark.record.databaseID = 12;
  dark.record.darkStorage = 15;
  hall.record.id = Data::BuildingID::townhall;
  hall.record.databaseID = 13;
  hall.record.goldStorage = 500;
  // A second building with the same id: the first match takes it.
  FakeBuilding twin = gold;
  // Order matters: gold stands before its twin with the same id 10, so gold is the one found.
  main.placed = {&gold, &elixir, &dark, &hall, &twin};
  LogIn();

  struct Case {
    std::int64_t id;
    std::int32_t amount;
  };
  // The cases cover a partial collection, an exact one, one larger than the stock, a building that
  // is not a mine and an id with no building. The last must clear the flag as well.
  for (const Case c : {Case{10, 100}, Case{11, 90}, Case{12, 20}, Case{13, 300}, Case{404, 1}}) {
    SCOPED_TRACE(c.id);
    const int syncs = server->Count(kSync);
    ServerSends(P(RequestsID::COLLECT, c.id, c.amount));
    // Each answer must cause a SYNC of its own. Waiting for its reply on the next line leaves the
    // flag ready for the following case.
    ASSERT_TRUE(server->WaitForCount(kSync, syncs + 1));
    ASSERT_TRUE(StepUntil([&] { return player->lastUpdateSent <= player->lastUpdate; }));
  }
  // 120 - 100 = 20, taken from the first match only.
  EXPECT_EQ(gold.record.goldStorage, 20);
  EXPECT_FALSE(gold.collecting);
  EXPECT_EQ(gold.adjusted, 1);
  EXPECT_EQ(twin.record.goldStorage, 120);
  EXPECT_TRUE(twin.collecting);
  EXPECT_EQ(elixir.record.elixirStorage, 0);
  // The amount is subtracted as given, with no floor at zero: 15 - 20 = -5.
  EXPECT_EQ(dark.record.darkStorage, -5);
  EXPECT_EQ(hall.record.goldStorage, 500);  // not a mine: its storage stays
  EXPECT_FALSE(hall.collecting);
  EXPECT_EQ(hall.adjusted, 1);
}

TEST_F(PlayerAnswers, ResearchPatchesTheListThenTellsTheLaboratory) {
  StoreAccount("Lab", std::string("pw"));
  FakeScreens fakes;
  onGameScene = [&](Player&) { Shell::scene().screens.Put<Seams::ResearchScreen>(fakes); };
  LogIn();
  auto research = [](std::int64_t id, int level) {
    Data::Research r;
    r.id = id;
    r.type = Data::ResearchType::unit;
    r.globalID = "archer";
    r.level = level;
    return r;
  };
  // Id 5 appears twice, to show that an update replaces the first match and leaves the later one
  // alone.
  player->initializationData.research = {research(5, 1), research(6, 1), research(5, 7)};
  const int syncs = server->Count(kSync);

  // Rec takes a non-const reference, so the packet needs a name before the record can be added.
  Packet replace = P(RequestsID::RESEARCH, std::int32_t{1});
  ServerSends(Rec(replace, research(5, 2)));
  Packet append = P(RequestsID::RESEARCH, std::int32_t{1});
  ServerSends(Rec(append, research(9, 1)));
  // A failed answer carries no record. The list stays as it is, but the screen is still told, with
  // a null research.
  ServerSends(P(RequestsID::RESEARCH, std::int32_t{0}));
  Barrier();

  // Research 5 goes from level 1 to 2 in its old place, the second 5 keeps level 7, and the
  // unknown id 9 is added at the end.
  const std::vector<Data::Research> expected = {research(5, 2), research(6, 1), research(5, 7), research(9, 1)};
  EXPECT_EQ(player->initializationData.research, expected);
  EXPECT_EQ(fakes.calls,
            (std::vector<std::string>{"ResearchResponse(1,5)", "ResearchResponse(1,9)", "ResearchResponse(0,null)"}));
  EXPECT_EQ(server->Count(kSync), syncs);  // RESEARCH never clears
}

TEST_F(PlayerAnswers, RankNoticesOpenABoxThatItsButtonCloses) {
  StoreAccount("Rank", std::string("pw"));
  LogIn();
  // A result of -1 marks a notice about someone else's action, followed by a name, and not the
  // answer to the player's own request.
  ServerSends(P(RequestsID::PROMOTEMEMBER, std::int64_t{3}, std::int32_t{-1}, std::string("Ann")));
  ASSERT_EQ(MessageBox::activeLayout(), 1);
  EXPECT_EQ(BoxText(1), "Ann promoted your clan rank.");
  // A tap beside the panel must not dismiss the notice.
  EXPECT_FALSE(MessageBox::instance()->closableByBackground());
  // The box does not close itself on a button press, so this also shows that the notice's callback
  // closes it.
  ASSERT_TRUE(driver->Click(BoxButtonPath(1)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());

  ServerSends(P(RequestsID::DEMOTEMEMBER, std::int64_t{3}, std::int32_t{-1}, std::string("Bo")));
  EXPECT_EQ(BoxText(1), "Bo demoted your clan rank.");
}

TEST_F(PlayerAnswers, KickNoticeClosesAnOpenClanWindowAndPendingRowHearsItsAnswer) {
  StoreAccount("Kick", std::string("pw"));
  FakeScreens fakes;
  onGameScene = [&](Player&) { Shell::scene().screens.Put<Seams::ClanScreen>(fakes); };
  LogIn();
  // The notice closes the clan window only if it is open; with active false, the table above
  // expects no call.
  fakes.active = true;
  ServerSends(P(RequestsID::KICKMEMBER, std::int64_t{3}, std::int32_t{-1}, std::string("gone")));
  EXPECT_EQ(fakes.calls, std::vector<std::string>{"ClanClose()"});

  fakes.calls.clear();
  // Registered by hand to act as the row waiting for an answer. The first JOINRESPONSE takes it
  // out of the registry, so the second finds nobody.
  Shell::scene().screens.Put<Seams::ClanJoinRequestRow>(fakes);
  ServerSends(P(RequestsID::JOINRESPONSE, std::int32_t{1}));
  ServerSends(P(RequestsID::JOINRESPONSE, std::int32_t{1}));  // no row pending any more
  EXPECT_EQ(fakes.calls, std::vector<std::string>{"RowResponse(1)"});
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ClanJoinRequestRow>(), nullptr);
}

TEST_F(PlayerAnswers, AuthUnreadCountGoesToTheHud) {
  StoreAccount("News", std::string("pw"));
  // The steps of logging in are done one by one here, because the unread count must be on the
  // server before the player connects.
  StartServer();
  server->SetUnreadBattleReports(4);
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->connected(); }));
  EXPECT_EQ(player->unreadBattleReports(), 4);
  // Comparing the whole list also proves that the count was passed on exactly once.
  EXPECT_EQ(main.unread, std::vector<int>{4});
  // A second AUTH answer is not a second log-in.
  Barrier();  // the first SYNC has reached the server
  const int syncs = server->Count(kSync);
  Packet again = P(RequestsID::AUTH, std::int32_t{1});
  // A complete answer with empty data and a different count, 9. Were it treated as a log-in, the
  // buildings would vanish and the count would change from 4.
  Rec(again, Data::InitializationData{});
  again.Write(std::int32_t{9});
  ServerSends(again);
  Barrier();
  EXPECT_EQ(player->unreadBattleReports(), 4);
  EXPECT_FALSE(player->initializationData.serverBuildings.empty());
  EXPECT_EQ(server->Count(kSync), syncs);
}

}  // namespace
}  // namespace playertest
