// The game's own client code against the development server in this process:
// a building placed from the shop and confirmed is answered, appears on the
// home grid after a sync, and finishes when its time is up on both sides.

#include "client_fixture.h"
#include "engine/scene.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/building.h"

namespace {

constexpr std::int32_t BUILD = 3;

class ClientBuild : public DevServerTesting::ClientFixture {
 protected:
  // The cannon on the home grid, once a sync has named it.
  Building* PlacedCannon() const {
    BuildGrid* grid = UI_Main::instanse() ? UI_Main::instanse()->grid() : nullptr;
    if (!grid) return nullptr;
    for (const auto& b : grid->buildings)
      if (b && b->data().id == Data::BuildingID::cannon && b->databaseID() > 0) return b.get();
    return nullptr;
  }
  const Data::Building* ServerCannon() {
    account = server.FindAccount("Mina");
    if (!account) return nullptr;
    for (const Data::Building& b : account->base.buildings)
      if (b.id == Data::BuildingID::cannon) return &b;
    return nullptr;
  }

  std::optional<DevServer::Account> account;
};

TEST_F(ClientBuild, AConfirmedPlacementIsBuiltAndSeenAfterTheNextSync) {
  Engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const int goldBefore = Player::instanse()->gold();

  ASSERT_TRUE(Shell::scene().screens.Has<Seams::ShopOpener>());
  Shell::scene().screens.Get<Seams::ShopOpener>()->SetStatus(true);
  Frames(5);
  ASSERT_NE(UI_Shop::instanse(), nullptr);
  ASSERT_TRUE(UI_Shop::instanse()->PlaceBuilding(Data::BuildingID::cannon, 4, 5));
  Frames(5);
  ASSERT_NE(UI_Build::instanse(), nullptr);
  UI_Build::instanse()->Confirm();

  // Answered with 1 (which asks for a sync), adopted by that sync's answer.
  // The record of a first construction has level 0, below the preview's
  // level 1, so the object that adopts it refuses it and goes; the sync after
  // that makes the object anew. A player gets that sync by coming back to
  // the base (any window closing), so the test does the same now and then.
  int frames = 0;
  ASSERT_TRUE(Until([&] {
    if (++frames % 60 == 0) UI_Main::instanse()->SetStatus(true);
    return server.Count(BUILD) == 1 && PlacedCannon() != nullptr;
  }));
  const Data::Building* stored = ServerCannon();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(PlacedCannon()->databaseID(), stored->databaseID);
  EXPECT_TRUE(stored->isConstructing);
  EXPECT_EQ(stored->level, 0);
  ASSERT_TRUE(Until([&] { return Player::instanse()->gold() == goldBefore - 250; }));

  // Its time passes on the server: the next sync's clock finishes it on the client too.
  server.AdvanceClock(std::chrono::seconds(30));
  ASSERT_TRUE(Until([&] {
    const Building* cannon = PlacedCannon();
    return cannon && cannon->data().level == 1 && !cannon->data().isConstructing;
  }));
  ASSERT_TRUE(Until([&] {  // the client's sync after its local finish settles the server's record
    const Data::Building* b = ServerCannon();
    return b && b->level == 1 && !b->isConstructing;
  }));
  EXPECT_FALSE(log.Contains("client-password"));
  EXPECT_FALSE(log.Contains("device-client-test"));
}

// With a server close by, the BUILD's answer and the SYNC it asks for can
// come in the frame of the placement, in the same millisecond: the cannon
// stands after that SYNC, with no later one to put it back.
TEST_F(ClientBuild, APlacementTimedInTheMillisecondOfItsSyncStandsAfterThatSync) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const Data::DateTime frozen = LocalNow();
  Player::instanse()->localClock = [frozen] { return frozen; };
  ASSERT_TRUE(Shell::scene().screens.Has<Seams::ShopOpener>());
  Shell::scene().screens.Get<Seams::ShopOpener>()->SetStatus(true);
  Frames(5);
  ASSERT_TRUE(UI_Shop::instanse()->PlaceBuilding(Data::BuildingID::cannon, 4, 5));
  Frames(5);
  // Counted from the server's answers in order: a SYNC already on its way
  // when the player confirms is answered before the BUILD and cannot know it.
  const auto syncsAfterBuild = [&] {
    bool built = false;
    int n = 0;
    for (const DevServer::Request& a : server.Answers()) {
      if (a.id == BUILD) built = true;
      else if (built && a.id == 2) ++n;
    }
    return n;
  };
  UI_Build::instanse()->Confirm();
  ASSERT_TRUE(Until([&] { return syncsAfterBuild() >= 1; }));
  ASSERT_TRUE(Until([&] { return PlacedCannon() != nullptr; }));
  EXPECT_TRUE(UI_Main::instanse()->grid()->unidentifiedBuildings.empty());
  EXPECT_EQ(syncsAfterBuild(), 1) << "stood only after a later SYNC";
}

}  // namespace
