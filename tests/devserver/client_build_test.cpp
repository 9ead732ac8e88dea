// The game's own client code against the development server in this process:
// a building placed from the shop and confirmed is answered, appears on the
// home grid after a sync, and finishes when its time is up on both sides.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "app/game_screens.h"
#include "data/text.h"
#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/services.h"
#include "net/sarnelle.h"
#include "net/threading.h"
#include "screens/home/home_screens.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_shop.h"
#include "shell/game_scenes.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "world/build_grid.h"
#include "world/building.h"

namespace {

constexpr std::int32_t BUILD = 3;

class ClientBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    server.FreezeClock();
    services = Engine::MakeMemoryServices("en");
    services.deviceId = "device-client-build";
    services.preferences->SetString("username", Data::EncodeString("Mina"));
    services.secrets->Set("password", "client-build-password");
    app = std::make_unique<Engine::App>(backend, services);
    Shell::Attach(*app);
    GameScenes::Options options;
    options.buildScreens = BuildGameScreens;
    GameScenes::Register(*app, options);
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server.port()));
  }
  void TearDown() override {
    Sarnelle::Client::DestroyInstance();
    app.reset();
    Sarnelle::Threading::UpdateMain();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }
  bool Until(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      backend.Advance(1.0 / 60.0);
      app->Frame();
    }
  }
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

  DevServer::Server server;
  std::optional<DevServer::Account> account;
  Engine::HeadlessBackend backend{Engine::Vec2{1280.0f, 720.0f}};
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
};

TEST_F(ClientBuild, AConfirmedPlacementIsBuiltAndSeenAfterTheNextSync) {
  Engine::LogCapture log;
  app->LoadScene(GameScenes::kStartScene);
  ASSERT_TRUE(Until([] {
    const Player* p = Player::instanse();
    return p && p->connected() && !p->firstSyncPending() && UI_Main::instanse() && UI_Main::instanse()->isActive();
  }));
  Frames(5);
  const int goldBefore = Player::instanse()->gold();

  ASSERT_TRUE(HomeScreens::instance().openShop);
  HomeScreens::instance().openShop();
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
  EXPECT_FALSE(log.Contains("client-build-password"));
  EXPECT_FALSE(log.Contains("device-client-build"));
}

}  // namespace
