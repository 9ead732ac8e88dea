// The base requests against the development server: BUILD, REPLACE, COLLECT,
// UPGRADE and INSTANTBUILD, sent as the client's senders write them, with the
// answer's fields and the next SYNC's record checked.

#include <gtest/gtest.h>

#include "data/formulas.h"
#include "test_client.h"

namespace {

using namespace DevServerTesting;
using B = Data::BuildingID;

constexpr std::int32_t BUILD = 3, REPLACE = 4, COLLECT = 5, UPGRADE = 7, INSTANTBUILD = 8, CHECKNAME = 54;

// As UI_Build::SendBuild writes it.
Packet BuildRequest(const std::string& kind, std::int32_t x, std::int32_t y, std::int32_t layout = 1,
                    std::int64_t placingID = 0) {
  return Request(BUILD, std::string("dev-1"), kind, x, y, layout, placingID);
}

class BaseRequests : public RequestTest {
 protected:
  std::int64_t IdOf(B kind) {
    const std::optional<Data::Building> b = Find(Sync(), kind);
    return b ? b->databaseID : 0;
  }
  // A request that gets no answer: a CHECKNAME behind it is answered first.
  void SendUnanswered(Packet request) {
    const std::size_t before = client->AnswerCount();
    client->Send(std::move(request));
    Packet a = Ask(Request(CHECKNAME, Data::EncodeString("nobody")));
    EXPECT_EQ(client->AnswerCount(), before + 1);
  }
};

TEST_F(BaseRequests, BuildStartsAConstructionThatTheClockFinishes) {
  const Data::Player before = Sync();
  EXPECT_EQ(Result(BuildRequest("cannon", 5, 6)), 1);

  const Data::Player building = Sync();
  ASSERT_EQ(building.buildings.size(), before.buildings.size() + 1);
  const Data::Building& cannon = building.buildings.back();
  EXPECT_EQ(cannon.id, B::cannon);
  EXPECT_EQ(cannon.x, 5);
  EXPECT_EQ(cannon.y, 6);
  EXPECT_EQ(cannon.columns, 3);
  EXPECT_EQ(cannon.rows, 3);
  EXPECT_GT(cannon.databaseID, 0);
  EXPECT_EQ(cannon.level, 0);  // the first construction ends at level 1
  EXPECT_TRUE(cannon.isConstructing);
  EXPECT_EQ(cannon.buildTime, 20);
  EXPECT_NEAR(cannon.constructionTime.SecondsSince(building.nowTime), 20.0, 1.5);
  EXPECT_EQ(GoldOf(building), GoldOf(before) - 250);
  EXPECT_EQ(ElixirOf(building), ElixirOf(before));

  server->AdvanceClock(std::chrono::seconds(21));
  const Data::Player built = Sync();
  const std::optional<Data::Building> done = FindById(built, cannon.databaseID);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->level, 1);
  EXPECT_FALSE(done->isConstructing);
  EXPECT_GT(done->damage, 0.0f);
  EXPECT_GT(done->radius, 0.0f);
  EXPECT_EQ(built.xp, before.xp + 5);
}

TEST_F(BaseRequests, ABuildingWithoutABuildTimeStandsAtOnceAndHutsCostGems) {
  EXPECT_EQ(Result(BuildRequest("buildershut", 40, 40)), 1);
  const Data::Player base = Sync();
  const Data::Building& hut = base.buildings.back();
  EXPECT_EQ(hut.id, B::buildershut);
  EXPECT_EQ(hut.level, 1);
  EXPECT_FALSE(hut.isConstructing);
  EXPECT_EQ(base.gems, 0);  // the second hut costs 250 of the 250
  // The third costs 500.
  EXPECT_EQ(Result(BuildRequest("buildershut", 40, 36)), 2);
}

TEST_F(BaseRequests, BuildRefusals) {
  struct Case {
    const char* what;
    std::function<void(BaseRequests&)> setup;
    std::string kind;
    std::int32_t x, y;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {"a kind without a member", nullptr, "tower", 5, 5, 0},
      {"an empty kind", nullptr, "", 5, 5, 0},
      {"the town hall's limit (one elixir mine)", nullptr, "elixirmine", 5, 5, 6},
      {"a kind the town hall does not allow yet", nullptr, "archertower", 5, 5, 6},
      {"on the town hall", nullptr, "cannon", 21, 21, 4},
      {"past the grid's edge", nullptr, "cannon", 43, 5, 4},
      {"a negative cell", nullptr, "cannon", -1, 5, 4},
      {"gold short",
       [](BaseRequests& t) {
         t.Change([](DevServer::Account& a) {
           for (Data::Building& b : a.base.buildings) b.goldStorage = b.id == B::townhall ? 249 : 0;
         });
       },
       "cannon", 5, 5, 2},
      {"no free builder", [](BaseRequests& t) { EXPECT_EQ(t.Result(BuildRequest("cannon", 0, 0)), 1); }, "cannon", 5, 5,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogInAs(std::string("Case ") + c.what);  // a fresh account for each case
    if (c.setup) c.setup(*this);
    const Data::Player before = Sync();
    EXPECT_EQ(Result(BuildRequest(c.kind, c.x, c.y)), c.code);
    const Data::Player after = Sync();
    EXPECT_EQ(after.buildings.size(), before.buildings.size());
    EXPECT_EQ(GoldOf(after), GoldOf(before));
    EXPECT_EQ(after.gems, before.gems);
  }
}

TEST_F(BaseRequests, BuildOnTheWarLayoutPlacesTheNamedBuilding) {
  const std::int64_t mine = IdOf(B::goldmine);
  EXPECT_EQ(Result(BuildRequest("goldmine", 3, 4, 2, mine)), 1);
  const std::optional<Data::Building> b = FindById(Sync(), mine);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->warX, 3);
  EXPECT_EQ(b->warY, 4);
  EXPECT_EQ(b->x, 12);  // the home layout keeps its place
  // Another kind than the one named, or a building that is not there.
  EXPECT_EQ(Result(BuildRequest("cannon", 3, 4, 2, mine)), 0);
  EXPECT_EQ(Result(BuildRequest("goldmine", 3, 4, 2, 424242)), 0);
}

TEST_F(BaseRequests, ReplaceMovesToFreeCellsWithoutAnAnswer) {
  const std::int64_t mine = IdOf(B::goldmine);
  SendUnanswered(Request(REPLACE, mine, std::int32_t{2}, std::int32_t{3}, std::int32_t{1}));
  const std::optional<Data::Building> moved = FindById(Sync(), mine);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->x, 2);
  EXPECT_EQ(moved->y, 3);

  // Onto the town hall, off the grid, an unknown building: nothing moves.
  SendUnanswered(Request(REPLACE, mine, std::int32_t{21}, std::int32_t{21}, std::int32_t{1}));
  SendUnanswered(Request(REPLACE, mine, std::int32_t{44}, std::int32_t{3}, std::int32_t{1}));
  SendUnanswered(Request(REPLACE, std::int64_t{424242}, std::int32_t{0}, std::int32_t{0}, std::int32_t{1}));
  const std::optional<Data::Building> still = FindById(Sync(), mine);
  EXPECT_EQ(still->x, 2);
  EXPECT_EQ(still->y, 3);
  EXPECT_TRUE(Logged("the place is taken"));

  // Moving a building onto its own cells is allowed (a one-cell nudge).
  SendUnanswered(Request(REPLACE, mine, std::int32_t{3}, std::int32_t{3}, std::int32_t{1}));
  EXPECT_EQ(FindById(Sync(), mine)->x, 3);

  // The war layout.
  SendUnanswered(Request(REPLACE, mine, std::int32_t{30}, std::int32_t{31}, std::int32_t{2}));
  const std::optional<Data::Building> war = FindById(Sync(), mine);
  EXPECT_EQ(war->warX, 30);
  EXPECT_EQ(war->warY, 31);
  EXPECT_EQ(war->x, 3);
}

TEST_F(BaseRequests, CollectMovesTheMinesStockIntoTheStorages) {
  const Data::Player before = Sync();
  const std::optional<Data::Building> mine = Find(before, B::goldmine);
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->goldStorage, 120);
  server->AdvanceClock(std::chrono::seconds(30));  // one gold a second at level 1

  Packet a = Ask(Request(COLLECT, mine->databaseID));
  EXPECT_EQ(a.ReadLong(), mine->databaseID);
  EXPECT_EQ(a.ReadInt(), 150);
  EXPECT_EQ(a.UnreadLength(), 0);
  const Data::Player after = Sync();
  EXPECT_EQ(FindById(after, mine->databaseID)->goldStorage, 0);
  EXPECT_EQ(GoldOf(after), GoldOf(before) + 150);

  // Only as much as the storages can take; the rest stays in the mine.
  Change([](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings) {
      if (b.id == B::townhall) b.goldStorage = b.goldCapacity;
      if (b.id == B::goldstorage) b.goldStorage = b.goldCapacity - 40;
      if (b.id == B::goldmine) b.goldStorage = 100;
    }
  });
  Packet partial = Ask(Request(COLLECT, mine->databaseID));
  EXPECT_EQ(partial.ReadLong(), mine->databaseID);
  EXPECT_EQ(partial.ReadInt(), 40);
  EXPECT_EQ(FindById(Sync(), mine->databaseID)->goldStorage, 60);

  // Not a mine, or no such building: nothing.
  for (std::int64_t id : {Find(before, B::townhall)->databaseID, std::int64_t{424242}}) {
    Packet none = Ask(Request(COLLECT, id));
    EXPECT_EQ(none.ReadLong(), id);
    EXPECT_EQ(none.ReadInt(), 0);
  }
}

TEST_F(BaseRequests, MinesFillByTheClockUpToTheirCapacity) {
  server->AdvanceClock(std::chrono::hours(5));
  const Data::Player base = Sync();
  EXPECT_EQ(Find(base, B::goldmine)->goldStorage, Find(base, B::goldmine)->goldCapacity);
  EXPECT_EQ(Find(base, B::elixirmine)->elixirStorage, Find(base, B::elixirmine)->elixirCapacity);
}

TEST_F(BaseRequests, UpgradeStartsTheNextLevelAndTheClockFinishesIt) {
  const Data::Player before = Sync();
  const std::int64_t mine = Find(before, B::goldmine)->databaseID;
  EXPECT_EQ(Result(Request(UPGRADE, mine)), 1);

  const Data::Player upgrading = Sync();
  const std::optional<Data::Building> b = FindById(upgrading, mine);
  EXPECT_EQ(b->level, 1);
  EXPECT_TRUE(b->isConstructing);
  EXPECT_EQ(b->buildTime, 120);
  EXPECT_NEAR(b->constructionTime.SecondsSince(upgrading.nowTime), 120.0, 1.5);
  EXPECT_EQ(ElixirOf(upgrading), ElixirOf(before) - 600);
  EXPECT_EQ(Result(Request(UPGRADE, mine)), 0);  // already under construction

  server->AdvanceClock(std::chrono::seconds(121));
  const std::optional<Data::Building> done = FindById(Sync(), mine);
  EXPECT_EQ(done->level, 2);
  EXPECT_FALSE(done->isConstructing);
  EXPECT_EQ(done->goldCapacity, 1000);
  // Level 2 is as far as a level-1 town hall allows.
  EXPECT_EQ(Result(Request(UPGRADE, mine)), 3);
}

TEST_F(BaseRequests, UpgradeRefusals) {
  const Data::Player base = Sync();
  EXPECT_EQ(Result(Request(UPGRADE, std::int64_t{424242})), 0);
  // The army camp is at the level-1 town hall's limit.
  EXPECT_EQ(Result(Request(UPGRADE, Find(base, B::armycamp)->databaseID)), 3);
  // The town hall's next level costs 1000 gold; there are 750.
  EXPECT_EQ(Result(Request(UPGRADE, Find(base, B::townhall)->databaseID)), 2);
  // With the only builder busy.
  EXPECT_EQ(Result(BuildRequest("cannon", 0, 0)), 1);
  EXPECT_EQ(Result(Request(UPGRADE, Find(base, B::goldmine)->databaseID)), 5);
  const Data::Player after = Sync();
  EXPECT_EQ(Find(after, B::goldmine)->level, 1);
  EXPECT_FALSE(Find(after, B::goldmine)->isConstructing);
  EXPECT_EQ(ElixirOf(after), ElixirOf(base));
}

TEST_F(BaseRequests, InstantBuildFinishesForGems) {
  EXPECT_EQ(Result(BuildRequest("cannon", 5, 5)), 1);
  const Data::Player building = Sync();
  const Data::Building& cannon = building.buildings.back();
  const auto left = static_cast<std::int32_t>(cannon.constructionTime.SecondsSince(building.nowTime));
  const std::int32_t gems = Data::GetInstantBuildRequiredGems(left);

  EXPECT_EQ(Result(Request(INSTANTBUILD, cannon.databaseID)), 1);
  const Data::Player built = Sync();
  const std::optional<Data::Building> done = FindById(built, cannon.databaseID);
  EXPECT_EQ(done->level, 1);
  EXPECT_FALSE(done->isConstructing);
  // The price is for the whole seconds left when the request arrived: at most one apart.
  EXPECT_LE(std::abs(built.gems - (building.gems - gems)), Data::GetInstantBuildRequiredGems(1));
  // Nothing is being built any more.
  EXPECT_EQ(Result(Request(INSTANTBUILD, cannon.databaseID)), 0);
  EXPECT_EQ(Result(Request(INSTANTBUILD, std::int64_t{424242})), 0);
}

TEST_F(BaseRequests, InstantBuildWithoutTheGemsChangesNothing) {
  Change([](DevServer::Account& a) { a.base.gems = 0; });
  EXPECT_EQ(Result(BuildRequest("cannon", 5, 5)), 1);
  const std::int64_t cannon = Sync().buildings.back().databaseID;
  EXPECT_EQ(Result(Request(INSTANTBUILD, cannon)), 2);
  const std::optional<Data::Building> b = FindById(Sync(), cannon);
  EXPECT_TRUE(b->isConstructing);
  EXPECT_EQ(b->level, 0);
}

TEST_F(BaseRequests, FieldsThatDoNotReadAreLoggedAndDropped) {
  const Data::Player before = Sync();
  // BUILD that ends after the kind; UPGRADE with half an id; COLLECT with nothing.
  client->Send(Request(BUILD, std::string("dev-1"), std::string("cannon")));
  Packet half;
  half.Write(UPGRADE);
  half.Write(std::int32_t{7});
  client->Send(half);
  client->Send(Request(COLLECT));
  // A string whose count runs past the end.
  client->Send(Request(BUILD, std::string("dev-1"), std::int32_t{1000}));
  ASSERT_TRUE(server->WaitForCount(COLLECT, 1));
  const Data::Player after = Sync();     // still answered, and the first answer since
  EXPECT_EQ(client->AnswerCount(), 3u);  // AUTH, two SYNCs
  EXPECT_EQ(after.buildings, before.buildings);
  EXPECT_TRUE(Logged("request 3 (BUILD) could not be read"));
  EXPECT_TRUE(Logged("request 7 (UPGRADE) could not be read"));
  EXPECT_TRUE(Logged("request 5 (COLLECT) could not be read"));
}

TEST_F(BaseRequests, AClientsTextReachesTheLogOnlyPrintableAndShort) {
  EXPECT_EQ(Result(BuildRequest("line\nbreak", 5, 5)), 0);
  EXPECT_TRUE(Logged("'line?break'"));
  EXPECT_EQ(Result(BuildRequest(std::string(500, 'k'), 5, 5)), 0);
  EXPECT_TRUE(Logged("'" + std::string(40, 'k') + "...'"));
  EXPECT_FALSE(Logged(std::string(41, 'k')));
}

TEST_F(BaseRequests, RequestsBeforeALogInAreRefused) {
  TestClient stranger(server->port());
  Packet build = stranger.Ask(BuildRequest("cannon", 5, 5));
  EXPECT_EQ(build.ReadInt(), BUILD);
  EXPECT_EQ(build.ReadInt(), 0);
  Packet collect = stranger.Ask(Request(COLLECT, std::int64_t{1002}));
  EXPECT_EQ(collect.ReadInt(), COLLECT);
  EXPECT_EQ(collect.ReadLong(), 1002);
  EXPECT_EQ(collect.ReadInt(), 0);
  Packet upgrade = stranger.Ask(Request(UPGRADE, std::int64_t{1002}));
  EXPECT_EQ(upgrade.ReadInt(), UPGRADE);
  EXPECT_EQ(upgrade.ReadInt(), 0);
}

}  // namespace
