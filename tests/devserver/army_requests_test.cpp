// The army requests against the development server: TRAIN, CANCELTRAIN,
// BREW, CANCELBREW and RESEARCH, with the queues moved by the server's clock.

#include <gtest/gtest.h>

#include "test_client.h"

namespace {

using namespace DevServerTesting;
using B = Data::BuildingID;

// Request numbers, passed as the first argument of Request. They have to match the numbers the
// server dispatches on.
constexpr std::int32_t TRAIN = 9, CANCELTRAIN = 10, BREW = 38, CANCELBREW = 39, RESEARCH = 40;

// Tests change state in two ways: through requests, as a client would, and through Change, which
// edits the server's account directly. Sync then fetches the player record that the checks read.
class ArmyRequests : public RequestTest {
 protected:
  // Room for the dearer spells and research, a spell factory and a laboratory.
  void Equip() {
    // Editing the account skips the BUILD request, so the two buildings cost nothing, take no time
    // and need no builder.
    Change([](DevServer::Account& a) {
      for (Data::Building& b : a.base.buildings)
        if (b.id == B::elixirstorage) {
          // The capacity is raised along with the stock so that the stock fits. 100000 covers the
          // 15000 of a lightning spell and the 12000 of the barbarian research.
          b.elixirCapacity = 200000;
          b.elixirStorage = 100000;
        }
      // The new buildings are added after the loop has ended, since push_back may reallocate the
      // vector and invalidate the loop's iterators.
      Data::Building factory;
      factory.id = B::spellfactory;
      factory.level = 1;
      factory.databaseID = 77001;
      factory.x = 2;
      factory.y = 2;
      factory.columns = factory.rows = 3;
      // Lightning has a housing of 1, so two spells fill the factory and a third is refused.
      factory.capacity = 2;
      a.base.buildings.push_back(factory);
      // The copy keeps level 1, y = 2 and the 3 by 3 size. It needs its own databaseID, and x = 6
      // puts it on columns 6 to 8, clear of the factory's 2 to 4.
      Data::Building lab = factory;
      lab.id = B::laboratory;
      lab.databaseID = 77002;
      lab.x = 6;
      lab.capacity = 0;
      a.base.buildings.push_back(lab);
    });
  }
  // Each call sends a new SYNC, so the result reflects the clock and the requests up to that
  // moment.
  std::vector<Data::Unit> Units() { return Sync().units; }
};

TEST_F(ArmyRequests, TrainQueuesAUnitThatTheClockTrains) {
  const Data::Player before = Sync();
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  const Data::Player queued = Sync();
  // An ASSERT, because front() on an empty vector below would be undefined.
  ASSERT_EQ(queued.units.size(), 1u);
  const Data::Unit& u = queued.units.front();
  EXPECT_EQ(u.id, Data::UnitID::barbarian);
  EXPECT_EQ(u.level, 1);
  EXPECT_GT(u.databaseID, 0);
  EXPECT_EQ(u.hosing, 1);
  EXPECT_EQ(u.health, 45);
  EXPECT_EQ(u.trainTime, 20);
  EXPECT_FALSE(u.ready);
  EXPECT_FALSE(u.trained);
  EXPECT_GT(u.damage, 1.0f);
  EXPECT_EQ(ElixirOf(queued), ElixirOf(before) - 25);

  // Exactly the unit's trainTime of 20, so this also checks that training completes at the limit
  // and not just past it.
  server->AdvanceClock(std::chrono::seconds(20));
  const std::vector<Data::Unit> trained = Units();
  ASSERT_EQ(trained.size(), 1u);
  EXPECT_TRUE(trained[0].ready);
  EXPECT_TRUE(trained[0].trained);
  EXPECT_FLOAT_EQ(trained[0].trainedTime, 20.0f);
}

TEST_F(ArmyRequests, OnlyTheHeadOfTheQueueTrains) {
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  // A single step that runs past the first unit's finish: 20 of the 30 seconds complete it, 10 go
  // to the second and none reach the third.
  server->AdvanceClock(std::chrono::seconds(30));
  const std::vector<Data::Unit> units = Units();
  ASSERT_EQ(units.size(), 3u);
  EXPECT_TRUE(units[0].ready);
  EXPECT_FALSE(units[1].ready);
  EXPECT_FLOAT_EQ(units[1].trainedTime, 10.0f);  // the 10 seconds left over
  EXPECT_FLOAT_EQ(units[2].trainedTime, 0.0f);
}

// Each case expects its own answer code and checks that the refusal left the units and the elixir
// as they were.
TEST_F(ArmyRequests, TrainRefusals) {
  struct Case {
    const char* what;
    // Receives the fixture as an argument, so the table's lambdas need no captures. A nullptr
    // entry becomes an empty function, which must be tested before the call.
    std::function<void(ArmyRequests&)> setup;
    std::string kind;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {"a kind without a definition", nullptr, "skeleton", 4},
      {"a kind without a member", nullptr, "knight", 4},
      {"no barracks",
       [](ArmyRequests& t) {
         t.Change([](DevServer::Account& a) {
           std::erase_if(a.base.buildings, [](const Data::Building& b) { return b.id == B::barracks; });
         });
       },
       "barbarian", 0},
      {"the camps full",
       [](ArmyRequests& t) {
         t.Change([](DevServer::Account& a) {
           for (int i = 0; i < 20; ++i) {
             Data::Unit u;
             // Gives the twenty units distinct ids, 5000 to 5019.
             u.databaseID = 5000 + i;
             u.ready = true;
             a.base.units.push_back(u);
           }
         });
       },
       "barbarian", 3},
      {"elixir short",
       [](ArmyRequests& t) {
         t.Change([](DevServer::Account& a) {
           // Leaves 24 elixir in the town hall and none elsewhere, one less than the barbarian's
           // price of 25.
           for (Data::Building& b : a.base.buildings) b.elixirStorage = b.id == B::townhall ? 24 : 0;
         });
       },
       "barbarian", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name is built from the case's text, so each case gets its own account and one setup
    // cannot affect the next.
    LogInAs(std::string("Case ") + c.what);
    if (c.setup) c.setup(*this);
    // Taken after the setup, so the comparison below sees only what the request changed.
    const Data::Player before = Sync();
    EXPECT_EQ(Result(Request(TRAIN, c.kind)), c.code);
    const Data::Player after = Sync();
    EXPECT_EQ(after.units, before.units);
    EXPECT_EQ(ElixirOf(after), ElixirOf(before));
  }
}

TEST_F(ArmyRequests, CancelTrainTakesAQueuedUnitBackAndRefunds) {
  const Data::Player before = Sync();
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  const std::int64_t id = Units().front().databaseID;
  EXPECT_EQ(Result(Request(CANCELTRAIN, id)), 1);
  const Data::Player after = Sync();
  EXPECT_TRUE(after.units.empty());
  EXPECT_EQ(ElixirOf(after), ElixirOf(before));
  // The repeated cancel answers 0, so one unit cannot be refunded twice.
  EXPECT_EQ(Result(Request(CANCELTRAIN, id)), 0);  // gone

  // A trained unit stays.
  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  server->AdvanceClock(std::chrono::seconds(20));
  const std::int64_t ready = Units().front().databaseID;
  // Once ready, the unit is no longer part of the queue and the cancel is refused.
  EXPECT_EQ(Result(Request(CANCELTRAIN, ready)), 0);
  EXPECT_EQ(Units().size(), 1u);
}

TEST_F(ArmyRequests, BrewQueuesASpellThatTheClockBrews) {
  Equip();
  // Taken after Equip, because Equip itself changes the elixir stock.
  const Data::Player before = Sync();
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 1);
  const Data::Player queued = Sync();
  ASSERT_EQ(queued.spells.size(), 1u);
  const Data::Spell& s = queued.spells.front();
  EXPECT_EQ(s.id, Data::SpellID::lightning);
  EXPECT_EQ(s.level, 1);
  EXPECT_GT(s.databaseID, 0);
  EXPECT_EQ(s.brewTime, 360);
  EXPECT_EQ(s.housing, 1);
  EXPECT_FALSE(s.ready);
  EXPECT_EQ(ElixirOf(queued), ElixirOf(before) - 15000);

  // Equal to the brewTime of 360, so the spell must be ready at that very second.
  server->AdvanceClock(std::chrono::seconds(360));
  const Data::Player brewed = Sync();
  EXPECT_TRUE(brewed.spells.front().ready);
  EXPECT_TRUE(brewed.spells.front().brewed);
}

TEST_F(ArmyRequests, BrewRefusals) {
  // Has to come before Equip, which adds the factory.
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 0);  // no spell factory
  Equip();
  EXPECT_EQ(Result(Request(BREW, std::string("jump"))), 3);  // no definition
  // An unknown name gets the same code as a spell without a definition.
  EXPECT_EQ(Result(Request(BREW, std::string("thunder"))), 3);
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 1);
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 1);
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 4);  // the factory holds two
  Change([](DevServer::Account& a) {
    // The two queued spells are removed first; with the factory still full, the answer could be 4
    // for lack of room instead of 2 for lack of elixir.
    a.base.spells.clear();
    for (Data::Building& b : a.base.buildings) b.elixirStorage = 0;
  });
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 2);
  EXPECT_TRUE(Sync().spells.empty());
}

TEST_F(ArmyRequests, CancelBrewRefunds) {
  Equip();
  const Data::Player before = Sync();
  EXPECT_EQ(Result(Request(BREW, std::string("lightning"))), 1);
  // The server assigns the id, so it is read back from a SYNC before the cancel.
  const std::int64_t id = Sync().spells.front().databaseID;
  EXPECT_EQ(Result(Request(CANCELBREW, id)), 1);
  const Data::Player after = Sync();
  EXPECT_TRUE(after.spells.empty());
  // The full 15000 comes back, since the stock equals the one from before the brew.
  EXPECT_EQ(ElixirOf(after), ElixirOf(before));
  EXPECT_EQ(Result(Request(CANCELBREW, id)), 0);
}

TEST_F(ArmyRequests, ResearchRunsAndRaisesTheLevelOfNewUnits) {
  Equip();
  const Data::Player before = Sync();
  // Ask is used in place of Result because a successful answer carries more than its code: the
  // compressed research record follows.
  Packet a = Ask(Request(RESEARCH, std::int32_t{1}, std::string("barbarian")));
  ASSERT_EQ(a.ReadInt(), 1);
  std::optional<Data::Research> r = Data::ReadCompressed<Data::Research>(a);
  ASSERT_TRUE(r.has_value());
  // The record must use up the answer exactly, with no bytes left behind it.
  EXPECT_EQ(a.UnreadLength(), 0);
  EXPECT_GT(r->id, 0);
  EXPECT_EQ(r->type, Data::ResearchType::unit);
  EXPECT_EQ(r->globalID, std::optional<std::string>("barbarian"));
  // The level stays 1 while the research runs and rises only when it finishes.
  EXPECT_EQ(r->level, 1);
  EXPECT_TRUE(r->researching);
  // The end is measured from the earlier SYNC's time, so the 2 seconds of tolerance cover the time
  // that passes between the two requests.
  EXPECT_NEAR(r->end.SecondsSince(before.nowTime), 1200.0, 2.0);
  EXPECT_EQ(ElixirOf(Sync()), ElixirOf(before) - 12000);
  // One research at a time.
  Packet busy = Ask(Request(RESEARCH, std::int32_t{1}, std::string("archer")));
  EXPECT_EQ(busy.ReadInt(), 0);
  // A refusal is the code alone, with no record behind it.
  EXPECT_EQ(busy.UnreadLength(), 0);

  server->AdvanceClock(std::chrono::seconds(1200));
  // The next log-in hands the finished research out.
  Packet login = client->Auth(player, "pw");
  (void)login.ReadInt();
  // This packet comes straight from the client, so the leading int is skipped before the result
  // code is read.
  ASSERT_EQ(login.ReadInt(), 1);
  const auto init = Data::ReadCompressed<Data::InitializationData>(login);
  ASSERT_EQ(init->research.size(), 1u);
  EXPECT_EQ(init->research[0].level, 2);
  EXPECT_FALSE(init->research[0].researching);
  // The same id shows that the existing record was raised to level 2, not replaced by a new one.
  EXPECT_EQ(init->research[0].id, r->id);

  EXPECT_EQ(Result(Request(TRAIN, std::string("barbarian"))), 1);
  const Data::Unit u = Sync().units.back();
  EXPECT_EQ(u.level, 2);
  // The level reaches the unit's stats too: 53 health, against 45 for a level 1 barbarian.
  EXPECT_EQ(u.health, 53);
  // Level 5 is the last one defined.
  Change([](DevServer::Account& a) { a.research.front().level = 5; });
  Packet top = Ask(Request(RESEARCH, std::int32_t{1}, std::string("barbarian")));
  EXPECT_EQ(top.ReadInt(), 0);
}

// The table's cases all answer 0, with no record behind the code, no elixir spent and no research
// stored in the account.
TEST_F(ArmyRequests, ResearchRefusals) {
  struct Case {
    const char* what;
    bool equip;
    std::int32_t type;
    std::string kind;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {"no laboratory", false, 1, "barbarian", 0},
      {"a type that is neither unit nor spell", true, 3, "barbarian", 0},
      {"a unit kind under the spell type", true, 2, "barbarian", 0},
      {"a kind without a member", true, 1, "knight", 0},
      {"a spell without a definition", true, 2, "jump", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogInAs(std::string("Case ") + c.what);
    // Cases that should fail on type or kind need the laboratory; without it they would get the
    // same 0 for the wrong reason.
    if (c.equip) Equip();
    const Data::Player before = Sync();
    Packet a = Ask(Request(RESEARCH, c.type, c.kind));
    EXPECT_EQ(a.ReadInt(), c.code);
    EXPECT_EQ(a.UnreadLength(), 0);
    EXPECT_EQ(ElixirOf(Sync()), ElixirOf(before));
    EXPECT_TRUE(Me().research.empty());
  }
  // Elixir short: 2.
  LogInAs("Case elixir short");
  Equip();
  Change([](DevServer::Account& a) {
    // Empties every building, including the storage that Equip has just filled, so the valid
    // archer request can fail only on its price.
    for (Data::Building& b : a.base.buildings) b.elixirStorage = 0;
  });
  Packet shortOf = Ask(Request(RESEARCH, std::int32_t{1}, std::string("archer")));
  EXPECT_EQ(shortOf.ReadInt(), 2);
  EXPECT_TRUE(Me().research.empty());
}

}  // namespace
