// The whole home layer installed into a headless game scene: every slot
// filled, the HUD's buttons reaching the screens of this library, and the
// base built from a SYNC answer.

#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "screens/home/home_install.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_settings.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/home/ui_store.h"
#include "screens/home/ui_train_seams.h"
#include "screens/home/ui_tutorial.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/home_seams.h"
#include "world/world.h"

namespace {

// Installs the real home screens over an in-memory backend. Nothing arrives from a server: tests
// hand in a base through SyncATownHall when they need one.
class HomeInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ClearHomeSeams();
    services = Engine::MakeMemoryServices("en");
    // Stored before the App receives the services, so that the screens find it as soon as they are
    // created.
    services.preferences->SetInt("tutorial", 1);
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    app->Create<MessageBox>("MessageBox", app->ui().root());
    player = &app->Create<Player>("Player");
    // Keeps the player's own Update from running, so that the data changes only when a test calls
    // SyncData.
    player->SetEnabled(false);
    // The definition for a level 1 town hall, the same kind and level that SyncATownHall sends as
    // a record. It is in place before the screens are installed.
    Data::ServerBuilding hall;
    hall.id = "townhall";
    hall.level = 1;
    hall.columns = hall.rows = 4;
    player->initializationData.serverBuildings.push_back(hall);
    home = HomeScreens::Install(*app, app->ui().root());
    driver->Step();
  }
  void TearDown() override {
    // The app goes first, while the dispatcher and the Shell still exist for objects that use them
    // as they are destroyed. After this, player and home point to destroyed objects.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }

  // A SYNC answer whose base is one town hall, database id 1, at (20, 20).
  void SyncATownHall() {
    Data::Player p;
    Data::Building hall;
    hall.id = Data::BuildingID::townhall;
    hall.databaseID = 1;
    hall.x = hall.y = 20;
    hall.level = 1;
    p.buildings.push_back(hall);
    // The base is built during this call: callers count the buildings right after it without a
    // step.
    player->SyncData(p);
  }

  // Declared before app, which is constructed on it. Members are destroyed in reverse order, so
  // the backend outlives the app even if TearDown did not reset it.
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Player* player = nullptr;
  HomeScreens::Installed home;
};

TEST_F(HomeInstall, FillsEverySlotOfTheHomeLayer) {
  ASSERT_NE(home.main, nullptr);
  ASSERT_NE(home.grid, nullptr);
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::MainScreen>(), home.main);
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::HudView>(), home.main);
  EXPECT_EQ(Shell::scene().screens.Get<BuildGrid>(), home.grid);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::Home>(), home.main);
  // The slots have unrelated types, so each pointer is cast to void to let one loop check them all
  // for null.
  for (const void* slot : {static_cast<const void*>(Shell::scene().screens.Get<Seams::BuildingOptions>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::UpgradeWindow>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::InfoPanel>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::BuildPanel>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::SelectedBuildingLabel>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::FirstRunGuide>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::TrainWindow>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::SpellWindow>()),
                           static_cast<const void*>(Shell::scene().screens.Get<Seams::ResearchWindow>())})
    EXPECT_NE(slot, nullptr);
  auto& screens = Shell::scene().screens;
  EXPECT_NE(screens.Get<Seams::ArmyInfoPanel>(), nullptr);
  EXPECT_NE(CameraController::instanse(), nullptr);
  // The layer lies behind the message box, so boxes stay in front.
  EXPECT_EQ(app->ui().root().children().front(), home.layer);
}

TEST_F(HomeInstall, HudButtonsReachTheHomeScreens) {
  // Closed clouds cover the base until Player releases them after the first SYNC answer.
  EXPECT_FALSE(driver->CanClick("Home/Hud/AddGems"));
  ASSERT_NE(cloudAni::instanse(), nullptr);
  cloudAni::instanse()->PlayOn();
  // The clouds need time to clear, so the test steps until the button can be clicked, up to a
  // limit of 600. On failure the driver's reason is printed.
  ASSERT_TRUE(driver->StepUntil([&] { return static_cast<bool>(driver->CanClick("Home/Hud/AddGems")); }, 600))
      << driver->CanClick("Home/Hud/AddGems").reason;
  ASSERT_TRUE(driver->Click("Home/Hud/AddGems"));
  ASSERT_NE(UI_Store::instanse(), nullptr);
  EXPECT_TRUE(UI_Store::instanse()->isActive());
  // Closed before the next click, as an open store could keep the tap from reaching the Shop
  // button.
  UI_Store::instanse()->Close();
  driver->Step();
  ASSERT_TRUE(driver->Click("Home/Hud/Shop"));
  ASSERT_NE(UI_Shop::instanse(), nullptr);
  EXPECT_TRUE(UI_Shop::instanse()->isActive());
  // The shop takes the HUD out of play, unlike a window that merely opens over it.
  EXPECT_FALSE(home.main->isActive());
}

// A window over the base takes the selection with it: the options bar
// would stay on top as dead buttons.
TEST_F(HomeInstall, EveryWindowTheHudOpensDeselectsTheBuilding) {
  SyncATownHall();
  ASSERT_EQ(home.grid->buildings.size(), 1u);
  cloudAni::instanse()->PlayOn();
  ASSERT_TRUE(driver->StepUntil([&] { return static_cast<bool>(driver->CanClick("Home/Hud/Shop")); }, 600));
  // Search, chat, ranking and reports have no screen here: the HUD still deselects.
  // Each by a tap, and pressed from elsewhere (the first-run guide, say).
  for (bool tap : {true, false}) {
    for (const char* button : {"Chat", "Ranking", "BattleReports", "Battle", "Settings", "AddGems", "Shop"}) {
      SCOPED_TRACE(std::string(button) + (tap ? " tapped" : " pressed"));
      // Needed in every pass, since a button such as Shop leaves the HUD inactive.
      home.main->SetStatus(true);
      driver->Step();
      home.grid->buildings[0]->Selected();
      driver->Step();
      // Guards the check further down: if nothing was selected here, the null selection after the
      // button would prove nothing.
      ASSERT_EQ(Building::selectedInstanse(), home.grid->buildings[0].get());
      const std::string path = std::string("Home/Hud/") + button;
      if (tap) {
        ASSERT_TRUE(driver->Click(path)) << driver->CanClick(path).reason;
      } else {
        auto* b = app->ui().Find<Engine::Button>(path);
        ASSERT_NE(b, nullptr);
        // Invoke runs the button's action directly, without the driver's test of whether a tap
        // could reach it.
        b->Invoke();
        driver->Step();
      }
      EXPECT_EQ(Building::selectedInstanse(), nullptr);
      EXPECT_FALSE(driver->IsShown("Home/BuildingOptions"));
      // Store and settings are closed so that they don't cover the next button. The shop is not:
      // it comes last in the list, and the round after the tapped one uses Invoke, which an open
      // window does not stop.
      if (UI_Store* store = UI_Store::instanse(); store && store->isActive()) store->Close();
      if (UI_Settings* settings = UI_Settings::instanse(); settings && settings->isActive()) settings->Close();
      driver->Step();
    }
  }
}

TEST_F(HomeInstall, SyncBuildsTheBase) {
  SyncATownHall();
  ASSERT_EQ(home.grid->buildings.size(), 1u);
  EXPECT_EQ(home.grid->buildings[0]->databaseID(), 1);
  // Runs one frame with the new building in place, so a failure in its first update would show up
  // here.
  driver->Step();
}

}  // namespace
