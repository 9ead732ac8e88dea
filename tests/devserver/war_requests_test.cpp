// Clan wars against the development server: who may start a search and with
// what roster, a war against a bot clan from STARTWAR to its report, and two
// searching clans meeting each other, with a war battle on a war layout and a
// scout of it.

#include <gtest/gtest.h>

#include "clan_fixture.h"
#include "data/settings.h"

namespace {

using namespace DevServerTesting;
using WarRequests = ClanTest;

// Message ids, the first int32 of a frame in both directions. WARSTARTED arrives as a notice
// nobody asked for, so it can land between a request and its answer; that is why most helpers here
// use AskFor, which waits for a given id.
constexpr std::int32_t BATTLESTART = 12, BATTLEFRAME = 13, BATTLEEND = 14, OPENWAR = 21, STARTWAR = 22, CANCELWAR = 23,
                       WARSTARTED = 24, WARATTACK = 25, WARREPORTLIST = 26, WARREPORT = 27, SCOUT = 43;

// The clan of the current player (its leader) with `others` more members; their account ids, the leader first.
std::vector<std::int64_t> ClanOfFive(WarRequests& t, const std::string& prefix, int others = 4) {
  // NewClan acts for the current player, so Me() is the leader and goes first in the list. With
  // the default of 4 others the list has five ids, the smallest roster accepted below; 9 others
  // give ten.
  const std::int64_t clan = t.NewClan(Form{prefix + " Clan"});
  std::vector<std::int64_t> ids{t.Me().id};
  for (int i = 1; i <= others; ++i) {
    const std::string name = prefix + " " + std::to_string(i);
    t.Place(name, clan, kMember);
    ids.push_back(t.Account(name).id);
  }
  return ids;
}

// The whole roster travels as one serialized field after the id, not as a row of int64 values.
Packet Roster(const std::vector<std::int64_t>& ids) { return Request(STARTWAR, Data::Serialize(ids)); }

// A payload that cannot be read becomes a default ClanWarData. The optional clan1, clan2 and their
// war therefore need a check before a test reads through them.
Data::ClanWarData OpenWar(WarRequests& t) {
  Packet a = t.client->AskFor(Request(OPENWAR));
  EXPECT_EQ(a.ReadInt(), OPENWAR);
  return Data::ReadCompressed<Data::ClanWarData>(a).value_or(Data::ClanWarData{});
}

// WARATTACK; the opponent offered, or none.
std::optional<Data::OpponentData> Attack(WarRequests& t, std::int64_t member) {
  // The answer holds an int64 after the id: the member asked for when the attack is allowed, zero
  // or less when it is refused. The opponent is read only in the first case.
  Packet a = t.client->AskFor(Request(WARATTACK, member));
  EXPECT_EQ(a.ReadInt(), WARATTACK);
  const std::int64_t target = a.ReadLong();
  if (target <= 0) return std::nullopt;
  EXPECT_EQ(target, member);
  return Data::ReadCompressed<Data::OpponentData>(a);
}

// The database ids run from 7000 up, and the fights name their units by them: 30 barbarians are
// 7000 to 7029. Change works on `player`, so the right account has to be logged in first.
void Army(WarRequests& t, int count) {
  t.Change([count](DevServer::Account& a) { AddReadyBarbarians(a, count, 7000); });
}

// A war battle as the battle screen runs it: start, one frame deploying the army, end. The stars answered.
std::int32_t Fight(WarRequests& t, const Data::OpponentData& opponent, const std::vector<std::int64_t>& units) {
  // Only the id and the buildings are copied from the offered opponent; the other fields of the
  // snapshot keep their defaults.
  Data::OpponentData snapshot;
  snapshot.id = opponent.id;
  snapshot.buildings = opponent.buildings;
  Packet start = Request(BATTLESTART);
  Data::WriteCompressed(start, snapshot);
  start.Write(static_cast<std::int32_t>(Data::BattleType::war));
  Packet started = t.client->AskFor(std::move(start));
  EXPECT_EQ(started.ReadInt(), BATTLESTART);
  EXPECT_TRUE(started.ReadBool());
  EXPECT_TRUE(started.ReadBool());
  Data::BattleFrame frame;
  frame.frame = 1;
  // All units go into this one frame, so the battle needs no second one.
  for (std::int64_t id : units) frame.units.push_back(Data::BattleFrameUnit{id, 0, 0, std::nullopt});
  Packet f = Request(BATTLEFRAME);
  Data::WriteCompressed(f, frame);
  // No answer to a frame is awaited, so it goes out with Send. It must be sent before BATTLEEND,
  // or the battle would end with no unit deployed.
  t.client->Send(std::move(f));
  Packet end = t.client->AskFor(Request(BATTLEEND, false, std::int32_t{400}));
  EXPECT_EQ(end.ReadInt(), BATTLEEND);
  // The answer is read by position: stars, units deployed, three loot amounts, trophies. The
  // deployed count has to be read even though it is ignored, or the loot checks would look at the
  // wrong field.
  const std::int32_t stars = end.ReadInt();
  (void)end.ReadInt();  // units deployed
  for (int i = 0; i < 3; ++i) EXPECT_EQ(end.ReadInt(), 0) << "a war battle takes no loot";
  EXPECT_EQ(end.ReadInt(), 0) << "a war battle moves no trophies";
  return stars;
}

// The cases share one server and run in order. The first five are refused and leave no search
// behind, the sixth starts one, and the seventh fails only because that search is running: the
// same five by a leader would otherwise do.
TEST_F(WarRequests, ASearchNeedsThePermissionAndARosterOfAWarSize) {
  std::vector<std::int64_t> ids = ClanOfFive(*this, "Roster", 9);
  const std::int64_t stranger = server->AddAccount("Not a member", "pw");
  struct Case {
    const char* what;
    int rank;
    std::vector<std::int64_t> roster;
    std::int32_t code;
  };
  const std::vector<std::int64_t> five(ids.begin(), ids.begin() + 5), four(ids.begin(), ids.begin() + 4);
  // Five entries but only four different members: the number of entries alone does not make a
  // roster. The outsider's list is also five long, so its size is not what gets it refused.
  std::vector<std::int64_t> twice = four;
  twice.push_back(ids[0]);
  std::vector<std::int64_t> outsider = four;
  outsider.push_back(stranger);
  const Case cases[] = {
      {"four", kLeader, four, 0},
      {"the same member twice", kLeader, twice, 0},
      {"an outsider", kLeader, outsider, 0},
      {"an elder", kElder, five, 0},
      {"a member", kMember, five, 0},
      {"ten by a co-leader", kCoLeader, ids, 1},
      {"again while searching", kLeader, five, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rank is written straight into the account, so one connection can play leader, elder,
    // member and co-leader in turn.
    Change([&](DevServer::Account& a) { a.base.clanRank = c.rank; });
    EXPECT_EQ(Result(Roster(c.roster)), c.code);
  }
  // Text that is no roster is answered with 0 and leaves the running search as it was, still with
  // ten members.
  EXPECT_EQ(Result(Request(STARTWAR, std::string("<not xml"))), 0);
  const Data::ClanWarData searching = OpenWar(*this);
  // A search is not yet a war: the id stays 0 while `searching` is set, and `count` is the size of
  // the roster sent.
  EXPECT_EQ(searching.id, 0);
  EXPECT_TRUE(searching.searching);
  EXPECT_EQ(searching.count, 10);
  EXPECT_EQ(Data::DecodeString(searching.starter), "Ann");

  // Cancelling needs the rank too. An elder's attempt leaves the search running, which the
  // leader's successful cancel right after proves; a second cancel finds nothing and gets 0.
  Change([](DevServer::Account& a) { a.base.clanRank = kElder; });
  EXPECT_EQ(Result(Request(CANCELWAR)), 0);
  Change([](DevServer::Account& a) { a.base.clanRank = kLeader; });
  EXPECT_EQ(Result(Request(CANCELWAR)), 1);
  EXPECT_FALSE(OpenWar(*this).searching);
  EXPECT_EQ(Result(Request(CANCELWAR)), 0);
}

TEST_F(WarRequests, AWarAgainstABotClanFromTheSearchToTheReport) {
  const std::vector<std::int64_t> ids = ClanOfFive(*this, "Home");
  const std::int64_t clan = Me().base.clanID;
  // Thirty units cover both attacks: twenty for the first and the remaining ten for the second.
  Army(*this, 30);
  ASSERT_EQ(Result(Roster(ids)), 1);
  EXPECT_TRUE(client->Received(WARSTARTED).empty());

  // No other clan searches: a minute later the bot clan is there.
  server->AdvanceClock(std::chrono::seconds(61));
  // Sync takes the very next frame as its answer, so the notice has to come after it. Wait then
  // pumps until exactly one has arrived.
  const Data::Player synced = Sync();
  EXPECT_TRUE(Wait([&] { return client->Received(WARSTARTED).size() == 1; }, client->Pump()));
  Packet notice = client->Received(WARSTARTED).at(0);
  EXPECT_EQ(notice.ReadInt(), WARSTARTED);
  const std::int32_t warId = notice.ReadInt();
  EXPECT_GT(warId, 0);
  EXPECT_EQ(notice.UnreadLength(), 0);
  EXPECT_EQ(Sync().warID, warId);

  Data::ClanWarData war = OpenWar(*this);
  EXPECT_EQ(war.id, warId);
  EXPECT_EQ(war.clan1ID, clan);
  ASSERT_TRUE(war.clan1 && war.clan2 && war.clan1->war && war.clan2->war);
  EXPECT_EQ(war.clan1->war->stage, 1);
  EXPECT_EQ(war.size, 5);
  // Five members with at most three stars each: 5 * 3 = 15.
  EXPECT_EQ(war.maxStars, 15);
  for (const Data::Clan* side : {&*war.clan1, &*war.clan2}) {
    ASSERT_EQ(side->members.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(side->members[i].warID, warId);
      EXPECT_EQ(side->members[i].warPos, static_cast<std::int32_t>(i));
    }
  }
  // The clan profile carries the war and its roster; roster members cannot be removed, nor leave.
  Packet profile = client->AskFor(Request(OPENCLAN, std::int64_t{0}, std::int64_t{0}));
  (void)profile.ReadInt();
  ASSERT_TRUE(profile.ReadBool());
  const auto shown = Data::ReadCompressed<Data::Clan>(profile);
  ASSERT_TRUE(shown && shown->war);
  EXPECT_EQ(shown->war->id, warId);
  EXPECT_EQ(Data::ReadCompressed<std::vector<Data::ClanMember>>(profile)->size(), 5u);
  Packet kick = client->AskFor(Request(KICKMEMBER, ids[1]));
  (void)kick.ReadInt();
  (void)kick.ReadLong();
  // The kick is refused with 0. Leaving has a code of its own, 2 for a member on a war roster; the
  // same request gets 1 once the war is over.
  EXPECT_EQ(kick.ReadInt(), 0);
  EXPECT_EQ(Result(Request(LEAVECLAN)), 2);

  // Preparation day: no attack yet; a scout of the bot base is possible.
  const std::int64_t enemy = war.clan2->members[0].id;
  EXPECT_FALSE(Attack(*this, enemy).has_value());
  Packet scout = client->AskFor(Request(SCOUT, enemy, std::int32_t{2}));
  (void)scout.ReadInt();
  ASSERT_EQ(scout.ReadInt(), 1);
  // The 2 sent with the request comes back ahead of the base.
  EXPECT_EQ(scout.ReadInt(), 2);
  const auto scouted = Data::ReadCompressed<Data::Player>(scout);
  ASSERT_TRUE(scouted.has_value());
  EXPECT_TRUE(std::all_of(scouted->buildings.begin(), scouted->buildings.end(),
                          [](const Data::Building& b) { return b.warX >= 0 && b.warY >= 0; }));
  // The base goes by the name the roster shows, not its bot camp's.
  EXPECT_EQ(scouted->name, war.clan2->members[0].name);

  // Battle day: the bots have attacked, each the member at its position.
  server->AdvanceClock(std::chrono::hours(Data::clanWarPrepHours));
  war = OpenWar(*this);
  EXPECT_EQ(war.clan1->war->stage, 2);
  // One attack from each of the five bots, there as soon as the war is opened on battle day.
  EXPECT_EQ(war.clan2->war->attacks.size(), 5u);

  const std::optional<Data::OpponentData> opponent = Attack(*this, enemy);
  ASSERT_TRUE(opponent && opponent->buildings && opponent->data);
  EXPECT_FALSE(opponent->buildings->empty());
  EXPECT_EQ(opponent->data->name, war.clan2->members[0].name);
  std::vector<std::int64_t> units;
  for (int i = 0; i < 20; ++i) units.push_back(7000 + i);
  // The stars depend on how the battle runs, so no number is fixed here; the later checks compare
  // the war with what BATTLEEND answered.
  const std::int32_t stars = Fight(*this, *opponent, units);
  war = OpenWar(*this);
  ASSERT_EQ(war.clan1->war->attacks.size(), 1u);
  const Data::ClanWarAttack& attack = war.clan1->war->attacks[0];
  EXPECT_EQ(attack.attacker, Me().id);
  EXPECT_EQ(attack.defender, enemy);
  EXPECT_EQ(attack.stars, stars);
  // An attack without stars is still listed, but not counted.
  EXPECT_EQ(attack.starsCounted, stars > 0);
  EXPECT_EQ(war.clan1Stars, stars);

  // A second attack on the same member counts only what it adds; a third is refused.
  const std::optional<Data::OpponentData> again = Attack(*this, enemy);
  ASSERT_TRUE(again.has_value());
  // These are the ten units that the first battle did not deploy.
  const std::int32_t second = Fight(*this, *again, {7020, 7021, 7022, 7023, 7024, 7025, 7026, 7027, 7028, 7029});
  war = OpenWar(*this);
  // The clan keeps the better result per defender, not the sum. With 1 star and then 2 it has 2
  // and the second attack counts; with 2 and then 2 it stays at 2 and the second does not.
  const std::int32_t best = std::max(stars, second);
  EXPECT_EQ(war.clan1Stars, best);
  EXPECT_EQ(war.clan1->war->attacks[1].starsCounted, second > stars);
  // The target is a member not attacked so far, so the refusal comes from the attacker's two used
  // attacks and not from the defender.
  EXPECT_FALSE(Attack(*this, war.clan2->members[1].id).has_value());

  // The end of the battle day ends the war; its report is listed.
  const std::int32_t botStars = war.clan2Stars;
  server->AdvanceClock(std::chrono::hours(Data::clanWarBattleHours));
  EXPECT_EQ(OpenWar(*this).id, 0);
  EXPECT_EQ(Sync().warID, 0);
  Packet listAnswer = client->AskFor(Request(WARREPORTLIST));
  (void)listAnswer.ReadInt();
  // The list comes as a serialized string, while a single report below is compressed; the two need
  // different readers.
  const auto reports = Data::Desrialize<std::vector<Data::ClanWarData>>(listAnswer.ReadString());
  ASSERT_TRUE(reports.has_value());
  ASSERT_EQ(reports->size(), 1u);
  EXPECT_EQ((*reports)[0].id, warId);
  EXPECT_TRUE((*reports)[0].hasReport);
  EXPECT_EQ((*reports)[0].clan1Stars, best);
  EXPECT_EQ((*reports)[0].clan2Stars, botStars);
  // Equal stars leave no winner, which the report shows as 0. For example, 2 stars against 5 give
  // the bot clan's id.
  const std::int64_t winner = best > botStars ? clan : botStars > best ? war.clan2ID : 0;
  EXPECT_EQ((*reports)[0].winnerID, winner);

  Packet report = client->AskFor(Request(WARREPORT, std::int64_t{warId}));
  (void)report.ReadInt();
  ASSERT_TRUE(report.ReadBool());
  const auto full = Data::ReadCompressed<Data::ClanWarData>(report);
  ASSERT_TRUE(full && full->clan1 && full->clan1->war);
  // Stage 0 marks a finished war; the attacks and the roster stay in the report.
  EXPECT_EQ(full->clan1->war->stage, 0);
  EXPECT_EQ(full->clan1->war->attacks.size(), 2u);
  EXPECT_EQ(full->clan1->members.size(), 5u);
  // This server has had one war, so the next id has no report: the answer is a false flag with
  // nothing behind it.
  Packet none = client->AskFor(Request(WARREPORT, std::int64_t{warId + 1}));
  (void)none.ReadInt();
  EXPECT_FALSE(none.ReadBool());
  EXPECT_EQ(none.UnreadLength(), 0);

  // The clan earned its experience, and the roster may leave again.
  Packet after = client->AskFor(Request(OPENCLAN, std::int64_t{0}, std::int64_t{0}));
  (void)after.ReadInt();
  ASSERT_TRUE(after.ReadBool());
  const auto clanAfter = Data::ReadCompressed<Data::Clan>(after);
  EXPECT_GT(clanAfter->xp, 0);
  // The profile still carries a war object after the end, with id 0 for none.
  EXPECT_EQ(clanAfter->war->id, 0);
  EXPECT_EQ(after.UnreadLength(), 0);
  EXPECT_EQ(Result(Request(LEAVECLAN)), 1);
}

TEST_F(WarRequests, TwoSearchingClansMeetAndFightOnTheWarLayout) {
  const std::vector<std::int64_t> home = ClanOfFive(*this, "North");
  ASSERT_EQ(Result(Roster(home)), 1);
  // Moved aside, not closed: LogInAs replaces `client`, and Ann's connection has to stay open to
  // receive her clan's notice.
  std::unique_ptr<TestClient> north = std::move(client);

  // From here `player` is Sue, so the army, the new clan and the roster are hers.
  LogInAs("Sue");
  Army(*this, 20);
  const std::vector<std::int64_t> away = ClanOfFive(*this, "South");
  ASSERT_EQ(Result(Roster(away)), 1);  // matched at once
  EXPECT_TRUE(Wait([&] { return client->Received(WARSTARTED).size() == 1; }, client->Pump()));
  EXPECT_TRUE(Wait([&] { return north->Received(WARSTARTED).size() == 1; }, north->Pump()));

  // Ann places her town hall on her war layout only: that is the base Sue meets.
  ASSERT_TRUE(server->UpdateAccount("Ann", [](DevServer::Account& a) {
    a.base.buildings[0].warX = 5;
    a.base.buildings[0].warY = 6;
  }));
  server->AdvanceClock(std::chrono::hours(Data::clanWarPrepHours));
  const Data::ClanWarData war = OpenWar(*this);
  // The asking clan comes first. Sue sees South as clan1, and Ann later finds Sue's attack under
  // clan2.
  EXPECT_EQ(Data::DecodeString(war.clan1->name), "South Clan");
  EXPECT_EQ(Data::DecodeString(war.clan2->name), "North Clan");
  EXPECT_TRUE(war.clan2->war->attacks.empty());  // no bot attacks between real clans
  const std::int64_t ann = server->FindAccount("Ann")->id;
  const std::optional<Data::OpponentData> opponent = Attack(*this, ann);
  ASSERT_TRUE(opponent && opponent->buildings);
  // Buildings without a place on the war layout are sent as well, with a negative warX, so the
  // count matches Ann's whole base and only one is placed.
  ASSERT_EQ(opponent->buildings->size(), server->FindAccount("Ann")->base.buildings.size());
  std::size_t placed = 0;
  for (const Data::Building& b : *opponent->buildings)
    if (b.warX >= 0) {
      ++placed;
      EXPECT_EQ(b.warX, 5);
      EXPECT_EQ(b.warY, 6);
    }
  EXPECT_EQ(placed, 1u);
  std::vector<std::int64_t> units;
  for (int i = 0; i < 20; ++i) units.push_back(7000 + i);
  const std::int32_t stars = Fight(*this, *opponent, units);

  // Ann's side sees the attack against her.
  client = std::move(north);
  // `player` has to change together with the connection, since the fixture's helpers look the
  // account up by this name.
  player = "Ann";
  const Data::ClanWarData seen = OpenWar(*this);
  ASSERT_EQ(seen.clan2->war->attacks.size(), 1u);
  EXPECT_EQ(seen.clan2->war->attacks[0].defender, ann);
  EXPECT_EQ(seen.clan2->war->attacks[0].stars, stars);
  EXPECT_EQ(seen.clan2Stars, stars);
}

TEST_F(WarRequests, HelpersFillARosterAndWarDaysCanBeShort) {
  DevServer::Server::Options options;
  options.logger = logger;
  // Four helpers and Ann make five, just enough for a war roster.
  options.clanHelpers = 4;
  options.warDayMinutes = 10;
  // The client goes before the server it is connected to, as in the fixture's destructor. The new
  // server starts without accounts, so Ann is created again.
  client.reset();
  server = std::make_unique<DevServer::Server>(options);
  server->FreezeClock();
  LogInAs("Ann");
  NewClan();
  const std::optional<Data::Clan> clan = Open(0);
  ASSERT_TRUE(clan.has_value());
  ASSERT_EQ(clan->members.size(), 5u);
  std::vector<std::int64_t> ids;
  for (const Data::ClanMember& m : clan->members) ids.push_back(m.id);
  ASSERT_EQ(Result(Roster(ids)), 1);
  server->AdvanceClock(std::chrono::seconds(61));
  (void)Sync();  // matched with a bot clan here
  ASSERT_TRUE(Wait([&] { return client->Received(WARSTARTED).size() == 1; }, client->Pump()));

  // The preparation day ends ten minutes on, where the client's 24-hour countdown ends too.
  Data::ClanWarData war = OpenWar(*this);
  ASSERT_GT(war.id, 0);
  EXPECT_EQ(war.clan1->war->stage, 1);
  // The start is dated back so that only ten minutes of the countdown remain: with 24 hours, 86400
  // - 600 = 85800 seconds have already passed. The clock is frozen, so the values can be compared
  // exactly.
  EXPECT_DOUBLE_EQ(Sync().nowTime.SecondsSince(war.clan1->war->start), Data::clanWarPrepHours * 3600.0 - 600.0);
  server->AdvanceClock(std::chrono::minutes(10));
  war = OpenWar(*this);
  EXPECT_EQ(war.clan1->war->stage, 2);
  // Battle day is shortened to ten minutes too, so the war is over twenty minutes after the match.
  server->AdvanceClock(std::chrono::minutes(10));
  EXPECT_EQ(OpenWar(*this).id, 0);
  Packet list = client->AskFor(Request(WARREPORTLIST));
  (void)list.ReadInt();
  EXPECT_EQ(Data::Desrialize<std::vector<Data::ClanWarData>>(list.ReadString())->size(), 1u);
}

}  // namespace
