// The battle requests against the development server: a search for a base,
// the start, the frames, the end scored by re-running our own simulation, its
// effect on both sides, the reports that replay it, and the refusals on the
// way.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle/battle.h"
#include "battle/battle_buildings.h"
#include "battle/reference_battle.h"
#include "data/codec.h"
#include "data/formulas.h"
#include "data/settings.h"
#include "devserver/requests.h"
#include "test_client.h"

namespace {

using namespace DevServerTesting;
using B = Data::BuildingID;
constexpr std::int32_t BATTLEFIND = 11, BATTLESTART = 12, BATTLEFRAME = 13, BATTLEEND = 14, BATTLEREPORTS = 51,
                       BATTLEREPORT = 52, CHECKNAME = 54;

// One planned drop. The id is a databaseID, looked up among the player's spells when spell is set
// and among the units otherwise. Frames count from 1.
struct Deploy {
  std::int32_t frame;
  std::int64_t id;
  std::int32_t x, y;
  bool spell = false;
};

// What the battle screen does with the same answers, on its own: the offered
// records moved into battle cells with the confirmed loot, each frame's
// deployments added from the player's own records before that frame, to the
// frame it ends on.
struct ClientRun {
  // Held by pointer, as in Replay, so that both runs can be passed to the same digest.
  std::unique_ptr<Battle> battle = std::make_unique<Battle>();
  std::int32_t ended = 0;

  ClientRun(const Data::OpponentData& opponent, const std::vector<Data::BattleStartBuildingData>& loot,
            std::int32_t win, std::int32_t lose, const Data::Player& me, const Data::InitializationData& defs,
            const std::vector<Deploy>& plan, std::int32_t surrenderAt) {
    std::vector<Battle::Building> buildings;
    // Each record is copied because the offer is const and its positions are shifted below. A
    // negative x or y marks a building without a place on this layout, and it takes no part in the
    // battle.
    for (Data::Building r : *opponent.buildings) {
      if (r.x < 0 || r.y < 0) continue;
      r.x += Data::battleGridOffset;
      r.y += Data::battleGridOffset;
      buildings.emplace_back(r);
    }
    battle->Initialize(std::move(buildings), Data::DateTime{});
    battle->winTrophies = win;
    battle->loseTrophies = lose;
    // The loot goes in after Initialize, because the cells looped over here are the ones the
    // battle took over. Records are matched by databaseID, not by position, so the answer's list
    // may have another order; a building it does not name keeps the values it had.
    for (Battle::Building& b : battle->_buildings)
      for (const Data::BattleStartBuildingData& d : loot)
        if (d.databaseID == b.building.databaseID) {
          b.lootGoldStorage = d.lootGoldStorage;
          b.lootElixirStorage = d.lootElixirStorage;
          b.lootDarkStorage = d.lootDarkStorage;
          break;
        }
    for (;;) {
      for (const Deploy& d : plan) {
        // frameCount is the number of frames already run, so a drop for frame 1 is added while the
        // count is 0 and takes part in the frame that ExecuteFrame runs next.
        if (d.frame != battle->frameCount + 1) continue;
        if (d.spell) {
          // The spell is copied because the player's record carries no definition to rely on: the
          // one with the same id and level is attached before the spell enters the battle. Units
          // go in as they are, which is why Army gives them their fighting values.
          for (Data::Spell s : me.spells)
            if (s.databaseID == d.id) {
              for (const Data::ServerSpell& def : defs.serverSpells)
                if (def.id == s.id && def.level == s.level) s.server = def;
              battle->AddSpell(s, d.x, d.y);
            }
        } else {
          // An id that matches none of the player's units adds nothing.
          for (const Data::Unit& u : me.units)
            if (u.databaseID == d.id) battle->AddUnit(u, d.x, d.y);
        }
      }
      battle->ExecuteFrame();
      const std::int32_t n = battle->frameCount;
      // The checks come after the frame has run, so the last frame counts and ended is at least 1.
      // The run stops when the time is used up, when the destroyed share reaches 1 within 0.0001,
      // or at surrenderAt. The frame limit also bounds plans without a surrender, and such a run
      // may end before it.
      if (Data::battleFrameRate * static_cast<float>(n) >= battle->duration ||
          std::fabs(battle->percentage - 1.0) <= 0.0001 || n >= surrenderAt) {
        ended = n;
        break;
      }
    }
  }
};

// The replay view's run of a stored report.
std::unique_ptr<Battle> Replay(Data::BattleReport report) {
  // The town hall's level is needed for every building's loot, so it is found in a pass of its own
  // before any building is added. Without a town hall the level stays 1.
  std::int32_t tl = 1;
  for (const Data::Building& r : report.buildings)
    if (r.id == B::townhall) tl = r.level;
  std::vector<Battle::Building> buildings;
  for (Data::Building r : report.buildings) {
    // A report keeps its positions in battle cells. The offset is taken off just to test for
    // unplaced buildings and then put back, so a building that passes has the position it was
    // stored with.
    r.x -= Data::battleGridOffset;
    r.y -= Data::battleGridOffset;
    if (r.x < 0 || r.y < 0) continue;
    r.x += Data::battleGridOffset;
    r.y += Data::battleGridOffset;
    // emplace_back returns the element inside the vector, so the loot is set on the copy that goes
    // into the battle. Here it is worked out from the town hall's level, not taken from a
    // BATTLESTART answer, so equal digests also show that the two ways agree.
    Data::SetBuildingLoot(buildings.emplace_back(r), tl);
  }
  auto battle = std::make_unique<Battle>();
  battle->Initialize(std::move(buildings), Data::DateTime{});
  // Only the stored frame count ends the replay; neither time nor destruction is checked. A wrong
  // totalFrames would therefore show up as a different final state.
  while (battle->frameCount < report.totalFrames) {
    for (const Data::BattleFrame& f : report.frames) {
      if (f.frame != battle->frameCount + 1) continue;
      // Stored frames must carry the unit or spell itself, since the optional is dereferenced
      // without a check. The frames a client sends leave it empty and give just the id.
      for (const Data::BattleFrameUnit& u : f.units) battle->AddUnit(*u.unit, u.x, u.y);
      for (const Data::BattleFrameSpell& s : f.spells) battle->AddSpell(*s.spell, s.x, s.y);
      // One record per frame number is used; a second one with the same number would be passed
      // over.
      break;
    }
    battle->ExecuteFrame();
  }
  return battle;
}

// Helpers that speak the battle requests through the fixture's client. A battle needs them in the
// order FindOpponent, Start, Frames, End. Most check that nothing is left unread in an answer, so
// an extra field fails the test as well as a missing one.
class BattleRequests : public RequestTest {
 protected:
  // Ready units of the kinds given, with their fighting values, database ids from 6000.
  void Army(const std::vector<std::pair<Data::UnitID, int>>& kinds, bool lightning = false) {
    Change([kinds, lightning](DevServer::Account& a) {
      // Ids continue after the units already there. On an account without units, 10 barbarians, 6
      // archers and 2 giants get 6000 to 6009, 6010 to 6015 and 6016 to 6017; the plans below
      // count on these numbers.
      std::int64_t id = 6000 + static_cast<std::int64_t>(a.base.units.size());
      for (const auto& [kind, count] : kinds)
        for (int i = 0; i < count; ++i) {
          Data::Unit u;
          u.id = kind;
          u.databaseID = id++;
          u.level = 1;
          u.ready = u.trained = true;
          DevServer::Requests::ApplyUnitStats(u);
          // Set after ApplyUnitStats so that this value is the one that stands. Archers get 45 as
          // well.
          u.health = kind == Data::UnitID::giant ? 300 : 45;
          a.base.units.push_back(u);
        }
      if (lightning) {
        Data::Spell s;
        // A fixed id, so lightning can be asked for once per account.
        s.databaseID = 7000;
        s.id = Data::SpellID::lightning;
        s.level = 1;
        s.ready = s.brewed = true;
        a.base.spells.push_back(s);
      }
    });
  }
  std::optional<Data::OpponentData> FindOpponent() {
    Packet a = Ask(Request(BATTLEFIND));
    const std::int64_t target = a.ReadLong();
    // An id of zero or less means that no base was offered, and then nothing may follow it.
    if (target <= 0) {
      EXPECT_EQ(a.UnreadLength(), 0);
      return std::nullopt;
    }
    std::optional<Data::OpponentData> opponent = Data::ReadCompressed<Data::OpponentData>(a);
    EXPECT_TRUE(opponent.has_value());
    EXPECT_EQ(a.UnreadLength(), 0);
    if (opponent) {
      EXPECT_EQ(opponent->id, target);
    }
    return opponent;
  }
  // The trophies and the loot are read from the answer when confirmed is true; after a refusal
  // they stay zero and empty.
  struct Started {
    bool confirmed = false;
    std::int32_t win = 0, lose = 0;
    std::vector<Data::BattleStartBuildingData> loot;
  };
  // BATTLESTART as the battle screen writes it: the snapshot without `data`.
  Started Start(const Data::OpponentData& opponent, Data::BattleType type = Data::BattleType::normal) {
    Data::OpponentData snapshot;
    snapshot.id = opponent.id;
    snapshot.buildings = opponent.buildings;
    Packet p = Request(BATTLESTART);
    Data::WriteCompressed(p, snapshot);
    p.Write(static_cast<std::int32_t>(type));
    Packet a = Ask(std::move(p));
    Started s;
    // Both flags are read into variables first. Joined directly with &&, a false first flag would
    // leave the second unread, and the length check below would fail on a proper refusal.
    const bool first = a.ReadBool();
    const bool second = a.ReadBool();
    s.confirmed = first && second;
    if (s.confirmed) {
      s.win = a.ReadInt();
      s.lose = a.ReadInt();
      s.loot = Data::ReadCompressed<std::vector<Data::BattleStartBuildingData>>(a).value_or(
          std::vector<Data::BattleStartBuildingData>{});
    }
    EXPECT_EQ(a.UnreadLength(), 0);
    return s;
  }
  // The plan's frames as BATTLEFRAME requests, in order; each frame's entries as listed.
  void Frames(const std::vector<Deploy>& plan) {
    // Only neighbouring entries with the same frame are joined, and nothing is sorted. Entries for
    // frames 2, 2, 3, 1, 5 become four requests, 2, 3, 1 and 5, which lets a test send a frame out
    // of order.
    std::vector<Data::BattleFrame> frames;
    for (const Deploy& d : plan) {
      if (frames.empty() || frames.back().frame != d.frame) frames.push_back(Data::BattleFrame{d.frame, {}, {}});
      if (d.spell) frames.back().spells.push_back(Data::BattleFrameSpell{d.id, d.x, d.y, std::nullopt});
      else frames.back().units.push_back(Data::BattleFrameUnit{d.id, d.x, d.y, std::nullopt});
    }
    for (const Data::BattleFrame& f : frames) {
      Packet p = Request(BATTLEFRAME);
      Data::WriteCompressed(p, f);
      // No answer is awaited here. A test that needs the frames handled must follow with a request
      // that is answered, such as BATTLEEND, or wait for the server's count.
      client->Send(std::move(p));
    }
  }
  std::array<std::int32_t, 7> End(bool surrender, std::int32_t frame) {
    Packet a = Ask(Request(BATTLEEND, surrender, frame));
    // In order: stars, units deployed, looted gold, elixir and dark elixir, the trophy change for
    // the attacker, and the frame the battle ended on.
    std::array<std::int32_t, 7> v{};
    for (std::int32_t& x : v) x = a.ReadInt();
    EXPECT_EQ(a.UnreadLength(), 0);
    return v;
  }
  std::vector<Data::BattleReportItem> Reports() {
    Packet a = Ask(Request(BATTLEREPORTS));
    EXPECT_EQ(a.ReadInt(), 1);
    auto list = Data::ReadCompressed<std::vector<Data::BattleReportItem>>(a);
    EXPECT_EQ(a.UnreadLength(), 0);
    return list.value_or(std::vector<Data::BattleReportItem>{});
  }
  std::optional<std::pair<Data::BattleReport, Data::Player>> Report(std::int64_t id) {
    Packet a = Ask(Request(BATTLEREPORT, id));
    // Any code but 1 means that the report is not given out, and the rest of the answer is not
    // looked at. Otherwise the report comes first and the other side's player second.
    if (a.ReadInt() != 1) return std::nullopt;
    auto report = Data::ReadCompressed<Data::BattleReport>(a);
    auto player = Data::ReadCompressed<Data::Player>(a);
    EXPECT_EQ(a.UnreadLength(), 0);
    if (!report || !player) return std::nullopt;
    return std::make_pair(*report, *player);
  }

  // A wave down the right edge, where the bases leave room.
  static std::vector<Deploy> Wave(std::int32_t frame, std::int64_t first, int count, std::int32_t y0) {
    std::vector<Deploy> plan;
    // Every second row is used: a count of 10 from row 4 fills rows 4 to 22.
    for (int i = 0; i < count; ++i) plan.push_back({frame, first + i, 44, y0 + 2 * i});
    return plan;
  }
  const Data::InitializationData defs = DevServer::Server::Definitions();
};

TEST_F(BattleRequests, ASearchChargesTheGoldAndOffersBasesInTurn) {
  const Data::Player before = Sync();
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  ASSERT_TRUE(opponent->data.has_value());
  EXPECT_FALSE(Data::DecodeString(opponent->data->name).empty());
  ASSERT_TRUE(opponent->buildings.has_value());
  EXPECT_TRUE(opponent->data->buildings.empty());  // they travel in `buildings`
  // The shares are compared with exactly 1.0, with no tolerance, because the end of a battle is
  // judged by the destroyed share reaching 1.
  double shares = 0.0;
  bool cannon = false;
  for (const Data::Building& b : *opponent->buildings) {
    shares += b.percentage;
    if (b.id == B::cannon) cannon = b.damage > 0 && b.radius > 0;
  }
  EXPECT_EQ(shares, 1.0);
  EXPECT_TRUE(cannon);
  EXPECT_EQ(GoldOf(Sync()), GoldOf(before) - Data::GetBattleSearchCost(1));

  // The next search offers another base; a second account is offered too.
  server->AddAccount("Bea", "pw");
  // Four searches in all must meet three different bases, so one of them comes round again. Bea
  // joins after the first search and must still get her turn.
  std::set<std::int64_t> seen{opponent->id};
  for (int i = 0; i < 3; ++i) {
    const std::optional<Data::OpponentData> next = FindOpponent();
    ASSERT_TRUE(next.has_value());
    seen.insert(next->id);
    if (next->id == server->FindAccount("Bea")->id) {
      // What another player's email and army are is not told to the one who searches.
      EXPECT_TRUE(next->data->email.empty());
      EXPECT_TRUE(next->data->units.empty());
    }
  }
  EXPECT_EQ(seen.size(), 3u);  // two bots (town halls 1 and 2) and Bea
  EXPECT_TRUE(seen.count(server->FindAccount("Bea")->id));
}

TEST_F(BattleRequests, NoGoldNoOpponent) {
  // The gold is spread over several buildings, so all of them are emptied; any stock left could
  // pay for the search.
  Change([](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings) b.goldStorage = 0;
  });
  EXPECT_FALSE(FindOpponent().has_value());
}

// The server's answer is the client's own result, whatever the plan.
TEST_F(BattleRequests, TheEndIsTheClientsOwnRunAndTheReportReplaysIt) {
  struct Case {
    const char* what;
    std::vector<Deploy> plan;
    bool surrender;
    std::int32_t endFrame;
  };
  // The barbarians 6000 to 6009 land in frame 1 and the archers 6010 to 6015 in frame 300. The
  // third plan uses the giants 6016 and 6017, then the lightning 7000 in frame 40.
  std::vector<Deploy> waves = Wave(1, 6000, 10, 4);
  for (const Deploy& d : Wave(300, 6010, 6, 24)) waves.push_back(d);
  std::vector<Deploy> spells = Wave(1, 6016, 2, 10);
  spells.push_back({40, 7000, 10, 10, true});
  const std::vector<Case> cases = {
      {"two waves to the end of time", waves, false, 2400},
      {"a surrender early", Wave(1, 6000, 4, 30), true, 600},
      {"giants and a lightning", spells, false, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case gives full gold, a new army and an empty report list, which the
    // counts below depend on.
    LogInAs(std::string("Attacker ") + c.what);
    Army({{Data::UnitID::barbarian, 10}, {Data::UnitID::archer, 6}, {Data::UnitID::giant, 2}}, true);
    // Taken before the search, so the gold check further down has to subtract the search cost
    // itself.
    const Data::Player me = Sync();
    const std::optional<Data::OpponentData> opponent = FindOpponent();
    ASSERT_TRUE(opponent.has_value());
    const Started s = Start(*opponent);
    ASSERT_TRUE(s.confirmed);
    const auto [win, lose] = Data::GetBattleTrophies(me.trophies, opponent->data->trophies);
    EXPECT_EQ(s.win, win);
    EXPECT_EQ(s.lose, lose);
    Frames(c.plan);

    // The local run comes before End because BATTLEEND must name the frame on which the client's
    // battle stopped, and that may be earlier than the case's endFrame.
    const ClientRun run(*opponent, s.loot, s.win, s.lose, me, defs, c.plan, c.endFrame);
    const std::array<std::int32_t, 7> end = End(c.surrender, run.ended);
    const Battle::LootedResources loot = run.battle->GetlootedResources();
    EXPECT_EQ(end[0], run.battle->stars());
    EXPECT_EQ(end[1], run.battle->unitsDeployed);
    EXPECT_EQ(end[2], loot.lootedGold);
    EXPECT_EQ(end[3], loot.lootedElixir);
    EXPECT_EQ(end[4], loot.lootedDark);
    EXPECT_EQ(end[5], run.battle->GetTrophies());
    EXPECT_EQ(end[6], run.ended);
    if (!c.surrender) {
      EXPECT_GT(run.battle->percentage, 0.0);  // the army fought
    }

    // The attacker's side: loot in, trophies moved, the deployed army spent.
    const Data::Player after = Sync();
    // Trophies stop at zero: with 5 of them and a change of -8, the player is left with 0, not -3.
    EXPECT_EQ(after.trophies, std::max(0, me.trophies + end[5]));
    // Loot beyond the storages' capacity is lost, hence the minimum.
    EXPECT_EQ(GoldOf(after), std::min(GoldOf(me) - Data::GetBattleSearchCost(1) + end[2],
                                      DevServer::Requests::TotalsOf(after).goldCapacity));
    // Each plan entry spends one unit, except a spell, which here can just be the last entry. From
    // 18 units the plans leave 18 - 16 = 2, 18 - 4 = 14 and 18 - 3 + 1 = 16.
    EXPECT_EQ(after.units.size(), me.units.size() - c.plan.size() + (c.plan.back().spell ? 1 : 0));

    // The report replays to the same state.
    const std::vector<Data::BattleReportItem> items = Reports();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].attacker, me.id);
    EXPECT_EQ(items[0].defender, opponent->id);
    // The list names the other side: the attacker reads the defender's name, and the defender the
    // attacker's.
    EXPECT_EQ(items[0].username, opponent->data->name);
    EXPECT_EQ(items[0].stars, end[0]);
    EXPECT_TRUE(items[0].hasReply);
    const auto report = Report(items[0].id);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->second.name, opponent->data->name);
    EXPECT_EQ(report->first.totalFrames, run.ended);
    const std::unique_ptr<Battle> replay = Replay(report->first);
    // The digest compares the battles' final states, so a replay that merely happens to reach the
    // same stars does not pass.
    EXPECT_EQ(ReferenceBattle::StateDigest(*replay), ReferenceBattle::StateDigest(*run.battle));
    EXPECT_EQ(replay->stars(), end[0]);
  }
}

TEST_F(BattleRequests, DeploymentsTheClientCouldNotMakeAreLeftOut) {
  Army({{Data::UnitID::barbarian, 6}});
  // Index 5 is the unit 6005, as the ids follow the order in which Army added them.
  Change([](DevServer::Account& a) { a.base.units[5].ready = false; });  // still training
  const Data::Player me = Sync();
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  const Started s = Start(*opponent);
  ASSERT_TRUE(s.confirmed);
  const Data::Building& hall = opponent->buildings->front();  // the town hall stands first
  ASSERT_EQ(hall.id, B::townhall);
  // The entries of the sent list that must survive. The local run is fed with these alone, so
  // equal results show that the others had no effect at all.
  const std::vector<Deploy> honest = {{2, 6000, 44, 10}, {2, 6001, 44, 12}, {5, 6002, 40, 40}};
  const std::vector<Deploy> sent = {
      {2, 6000, 44, 10},
      {2, 6001, 44, 12},
      {2, 6000, 44, 14},                  // the same unit twice
      {2, 999, 44, 16},                   // not the player's
      {2, 6005, 44, 18},                  // not ready
      {3, 6003, hall.x + 1, hall.y + 1},  // on the town hall
      {1, 6004, 44, 20},                  // a frame before the last one sent
      {5, 6002, 40, 40},
      {9, 6006, 300, 300},  // outside the grid (and not ours)
  };
  Frames(sent);
  const ClientRun run(*opponent, s.loot, s.win, s.lose, me, defs, honest, 600);
  // The surrender names the same frame 600 at which the local run stops; another frame would
  // compare two different moments.
  const std::array<std::int32_t, 7> end = End(true, 600);
  EXPECT_EQ(end[1], 3);  // three barbarians
  EXPECT_EQ(end[0], run.battle->stars());
  EXPECT_EQ(end[2], run.battle->GetlootedResources().lootedGold);
  const auto report = Report(Reports().at(0).id);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(ReferenceBattle::StateDigest(*Replay(report->first)), ReferenceBattle::StateDigest(*run.battle));
  // The unit sent on the town hall was never deployed: it stays, with the two never sent.
  std::vector<std::int64_t> left;
  for (const Data::Unit& u : Sync().units) left.push_back(u.databaseID);
  EXPECT_EQ(left, (std::vector<std::int64_t>{6003, 6004, 6005}));
}

TEST_F(BattleRequests, AnAttackOnAnotherAccountMovesLootAndTrophiesAndBothSidesGetTheReport) {
  server->AddAccount("Bea", "pw");
  const std::int64_t bea = server->FindAccount("Bea")->id;
  // With 100 trophies the defender has some to lose, so the change is not hidden by the floor at
  // zero.
  ASSERT_TRUE(server->UpdateAccount("Bea", [](DevServer::Account& a) { a.base.trophies = 100; }));
  Army({{Data::UnitID::barbarian, 20}});
  const Data::Player me = Sync();
  std::optional<Data::OpponentData> opponent;
  // Bases are offered in turn and there are three of them, so four searches are enough to reach
  // Bea.
  for (int i = 0; i < 4 && (!opponent || opponent->id != bea); ++i) opponent = FindOpponent();
  ASSERT_TRUE(opponent && opponent->id == bea);
  const Started s = Start(*opponent);
  ASSERT_TRUE(s.confirmed);
  std::vector<Deploy> plan = Wave(1, 6000, 10, 4);
  // The second ten keep their ids and rows but move to column 0, so the base is attacked from both
  // edges. All twenty share frame 1 and travel in one request.
  for (const Deploy& d : Wave(1, 6010, 10, 6)) plan.push_back({d.frame, d.id, 0, d.y});
  Frames(plan);
  const ClientRun run(*opponent, s.loot, s.win, s.lose, me, defs, plan, 2400);
  const std::array<std::int32_t, 7> end = End(false, run.ended);
  EXPECT_EQ(end[0], run.battle->stars());
  // Without any loot the checks on the defender's storages below would pass while proving nothing.
  ASSERT_GT(end[2] + end[3], 0);

  const DevServer::Account defender = *server->FindAccount("Bea");
  // The defender's change is the attacker's with its sign turned: a gain of 10 leaves 90, a loss
  // of 10 makes 110.
  EXPECT_EQ(defender.base.trophies, std::max(0, 100 - end[5]));
  // What was looted left the buildings it was taken from.
  const Data::Player start = DevServer::Server::StartingBase(bea, defender.name);
  for (const Battle::Building& b : run.battle->_buildings) {
    const auto now = FindById(defender.base, b.building.databaseID);
    ASSERT_TRUE(now.has_value());
    const auto was = FindById(start, b.building.databaseID);
    // Amounts are compared for the two storage kinds alone. Mines go on filling with the clock, so
    // what they hold now plus what was looted need not equal the start.
    if (b.building.id == B::goldstorage || b.building.id == B::elixirstorage) {
      EXPECT_EQ(now->goldStorage + b.lootedGold, was->goldStorage);
      EXPECT_EQ(now->elixirStorage + b.lootedElixir, was->elixirStorage);
    }
  }
  if (end[0] > 0) {
    EXPECT_GT(defender.base.shield, defender.base.nowTime);
  }

  // Bea hears of it at her next log-in, and reads it as a defence.
  LogInAs("Bea");
  Packet login = client->Auth("Bea", "pw");
  // The answer is read strictly in order: two numbers, the compressed data, then the unread count.
  // The data has to be read even though it is not used, to get to the count.
  EXPECT_EQ(login.ReadInt(), 1);
  ASSERT_EQ(login.ReadInt(), 1);
  ASSERT_TRUE(Data::ReadCompressed<Data::InitializationData>(login).has_value());
  EXPECT_EQ(login.ReadInt(), 1);  // one unread defence
  // Asking for the list is what marks the defence as read, so it has to stand between the two
  // log-ins whose counts are compared.
  const std::vector<Data::BattleReportItem> items = Reports();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].defender, bea);
  EXPECT_EQ(items[0].username, me.name);
  const auto report = Report(items[0].id);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->second.id, me.id);
  EXPECT_EQ(ReferenceBattle::StateDigest(*Replay(report->first)), ReferenceBattle::StateDigest(*run.battle));
  // Listed once, no longer unread.
  Packet again = client->Auth("Bea", "pw");
  (void)again.ReadInt();
  ASSERT_EQ(again.ReadInt(), 1);
  ASSERT_TRUE(Data::ReadCompressed<Data::InitializationData>(again).has_value());
  EXPECT_EQ(again.ReadInt(), 0);

  // A third account reads neither the list nor the report.
  LogInAs("Cid");
  // Cid took no part in the battle. Knowing the report's id is not enough to be given it.
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(Report(items[0].id).has_value());
}

TEST_F(BattleRequests, StartRefusals) {
  Army({{Data::UnitID::barbarian, 3}});
  Data::OpponentData nobody;
  // No search has been made yet, so there is no offer that any id could match. This case must stay
  // ahead of FindOpponent.
  nobody.id = 900000001;
  nobody.buildings = std::vector<Data::Building>{};
  EXPECT_FALSE(Start(nobody).confirmed) << "before a search";
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  Data::OpponentData other = *opponent;
  // The buildings stay those of the real offer, so the id alone causes the refusal.
  other.id = opponent->id + 7;
  EXPECT_FALSE(Start(other).confirmed) << "another opponent than the one offered";
  EXPECT_FALSE(Start(*opponent, Data::BattleType::war).confirmed) << "a war battle";
  // A snapshot that is not gzip: the request is dropped and logged.
  Packet bad = Request(BATTLESTART, std::int32_t{4}, std::int32_t{0x12345678}, std::int32_t{1});
  client->Send(std::move(bad));
  // The dropped request has no answer to wait for. Once the CHECKNAME behind it is answered, the
  // bad one has been dealt with and its log line can be looked for.
  Ask(Request(CHECKNAME, Data::EncodeString("x")));
  EXPECT_TRUE(Logged("request 12 (BATTLESTART) could not be read"));
  // The offer still stands.
  EXPECT_TRUE(Start(*opponent).confirmed);
  // Once started, not twice.
  EXPECT_FALSE(Start(*opponent).confirmed) << "a second start";
}

TEST_F(BattleRequests, FramesAndEndsOutsideABattleChangeNothing) {
  Army({{Data::UnitID::barbarian, 2}});
  // Both entries are for frame 1 and make one request; with the broken one below that gives the
  // count of 2 waited for.
  Frames({{1, 6000, 44, 4}, {1, 6001, 44, 6}});
  // A frame that does not decompress.
  client->Send(Request(BATTLEFRAME, std::int32_t{3}, std::int32_t{1}));
  ASSERT_TRUE(server->WaitForCount(BATTLEFRAME, 2));
  // Without a battle the end is still answered: all zeros, with the frame that was sent, 5, given
  // back.
  EXPECT_EQ(End(false, 5), (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 0, 5}));
  // The two units named in the frames are still there, so a deployment outside a battle spends
  // nothing.
  EXPECT_EQ(Sync().units.size(), 2u);
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(Report(12345).has_value());
}

}  // namespace
