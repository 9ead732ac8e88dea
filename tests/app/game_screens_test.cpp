// Every screen of the game scene, built the way the executable builds them,
// against the development server in this process: the log-in reaches the
// HUD, and each of the HUD's buttons opens its screen without a missing
// hook, a crash or a sanitizer report.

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
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/sarnelle.h"
#include "net/threading.h"
#include "screens/home/ui_main.h"
#include "screens/social/ui_clan.h"
#include "shell/game_scenes.h"
#include "shell/language_switch.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/step_until.h"
#include "support/game_client.h"
#include "support/message_box_reader.h"

namespace {

class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    services = Engine::MakeMemoryServices("en");
    services.deviceId = "device-game-screens";
    services.preferences->SetString("username", Data::EncodeString("Rostam"));
    services.secrets->Set("password", "screens-password");
    GameScenes::Options options;
    options.buildScreens = BuildGameScreens;
    app = testsupport::StartGameClient(backend, services, server.port(), options);
  }
  void TearDown() override { testsupport::StopGameClient(app); }
  bool Until(const std::function<bool()>& cond) {
    return testsupport::StepUntil(
        cond, [this] { Frames(1); }, std::chrono::seconds(20), std::chrono::milliseconds(2));
  }
  // From the start scene to the synced base, a few frames settled.
  bool LogIn() {
    app->LoadScene(GameScenes::kStartScene);
    const bool in = Until([] {
      const Player* p = Player::instanse();
      return p && p->connected() && !p->firstSyncPending();
    });
    Frames(5);
    return in;
  }
  // The headless clock moves only when told: one 60th of a second a frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      backend.Advance(1.0 / 60.0);
      app->Frame();
    }
  }

  DevServer::Server server;
  Engine::HeadlessBackend backend{Engine::Vec2{1280.0f, 720.0f}};
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
};

TEST_F(GameScreens, LogInReachesTheHudAndEveryButtonOpensItsScreen) {
  Engine::LogCapture log;
  ASSERT_TRUE(LogIn());
  ASSERT_NE(UI_Main::instanse(), nullptr);
  EXPECT_TRUE(UI_Main::instanse()->isActive());

  const std::pair<const char*, void (UI_Main::*)()> buttons[] = {
      {"shop", &UI_Main::ShopButtonClicked},
      {"search", &UI_Main::BattleButtonClicked},
      {"chat", &UI_Main::ChatButtonClicked},
      {"settings", &UI_Main::SettingsButtonClicked},
      {"ranking", &UI_Main::RankingButtonClicked},
      {"reports", &UI_Main::BattleReportsButtonClicked},
      {"gems", &UI_Main::AddGems},
      {"shield", &UI_Main::AddShield},
      {"resources", &UI_Main::BuyResource},
  };
  for (const auto& [name, click] : buttons) {
    SCOPED_TRACE(name);
    (UI_Main::instanse()->*click)();
    Frames(10);
    UI_Main::instanse()->SetStatus(true);  // the common way back to the base
    Frames(5);
  }
  EXPECT_FALSE(log.Contains("Opener in this scene")) << "a HUD button found no window to open";
  EXPECT_FALSE(log.Contains("screens-password"));
  EXPECT_FALSE(log.Contains("device-game-screens"));
}

// Settings -> Change opens the language panel of the game scene, and the
// choice is stored and the game restarts in it.
TEST_F(GameScreens, SettingsSwitchTheLanguageThroughTheScenesPanel) {
  Engine::LogCapture log;
  Engine::TestDriver driver(*app, backend);
  ASSERT_TRUE(LogIn());
  UI_Main::instanse()->SettingsButtonClicked();
  Frames(2);
  const char* change = "Home/UI_Settings/Panel/Language/Change";
  ASSERT_TRUE(driver.Click(change)) << driver.CanClick(change).reason;
  Frames(2);
  EXPECT_FALSE(log.Contains("No language panel"));
  ASSERT_NE(LanguageSwitch::instanse(), nullptr);
  EXPECT_TRUE(LanguageSwitch::instanse()->isActive());
  const char* persian = "Screens/LanguageSwitch/Panel/Item1";
  ASSERT_TRUE(driver.Click(persian)) << driver.CanClick(persian).reason;
  Frames(2);
  ASSERT_EQ(BoxReader::Text(3), "Change language to \u0641\u0627\u0631\u0633\u06cc?");
  ASSERT_TRUE(driver.Click(BoxReader::ButtonPath(3, 0)));
  EXPECT_EQ(services.preferences->GetInt("language", -1), 1);
  EXPECT_TRUE(Until([this] { return app->activeScene() == GameScenes::kStartScene; }));
}

// The emblem's colour buttons of the clan editor open the colour picker
// over the clan window, and its OK hands the colour back.
TEST_F(GameScreens, TheClanEmblemsColourButtonsOpenThePicker) {
  Engine::TestDriver driver(*app, backend);
  ASSERT_TRUE(LogIn());
  ASSERT_NE(UI_Clan::instanse(), nullptr);
  UI_Clan::instanse()->Open();
  const char* create = "Screens/UI_Clan/Window/List/Create";
  ASSERT_TRUE(Until([&] { return driver.CanClick(create).ok; }));
  ASSERT_TRUE(driver.Click(create));
  Frames(2);
  for (const char* button :
       {"Screens/UI_Clan/Window/Create/PatternColor", "Screens/UI_Clan/Window/Create/BackgroundColor"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(driver.Click(button)) << driver.CanClick(button).reason;
    Frames(2);
    const char* ok = "Screens/UI_ColorPicker/Panel/Confirm";
    ASSERT_TRUE(driver.Click(ok)) << driver.CanClick(ok).reason;
    Frames(2);
    EXPECT_FALSE(driver.IsShown("Screens/UI_ColorPicker"));
  }
}

}  // namespace
