// The start screen and the game scene's first screen drawn offscreen by the
// SDL backend in English, Persian and Chinese, against the development
// server in this process. The PNGs (screens/<name>.png next to the test
// executable) are there to be looked at; the test checks that the panel's
// texts and fields put ink where they stand.

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/game_screens.h"
#include "data/text.h"
#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_settings.h"
#include "net/sarnelle.h"
#include "shell/game_scenes.h"
#include "shell/language_switch.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/start_loading.h"
#include "shell/thread_dispatcher.h"
#include "support/sdl_offscreen.h"
#include "support/step_until.h"
#include "support/game_client.h"

namespace {

// Pixels inside the rectangle that differ from its most common colour.
int Ink(const Engine::PixelImage& image, const Engine::Rect& r) {
  const Engine::Color ground = image.At(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2));
  return Engine::SdlTest::CountInk(image, r, ground, 90);
}

struct Script {
  const char* name;
  int language;
  const char* typedName;
};

class Screens : public ::testing::TestWithParam<Script> {
 protected:
  void SetUp() override {
    backend = Engine::SdlTest::Offscreen(1280, 720);
    ASSERT_TRUE(backend);
    services = Engine::MakeMemoryServices("en");
    services.deviceId = "device-screens";
    services.preferences->SetInt("language", GetParam().language);
    app = testsupport::StartGameClient(*backend, services, server.port());
  }
  void TearDown() override { testsupport::StopGameClient(app); }
  // Frames (as fast as they go) until cond holds or 10 s pass.
  bool Until(const std::function<bool()>& cond) {
    if (!testsupport::StepUntil(
            cond, [this] { app->Frame(); }, std::chrono::seconds(10), std::chrono::milliseconds(2)))
      return false;
    app->Frame();
    return true;
  }
  Engine::PixelImage Save(const std::string& what) {
    const auto file = Engine::SdlTest::OutputDir("screens") / (what + "_" + GetParam().name + ".png");
    EXPECT_TRUE(backend->SaveScreenshot(file.string()));
    return backend->Capture();
  }
  Engine::Rect RectOf(const char* path) {
    Engine::Widget* w = app->ui().Find(path);
    return w ? w->ScreenRect() : Engine::Rect{};
  }

  DevServer::Server server;
  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
};

TEST_P(Screens, AccountPanelAndGameScreen) {
  app->LoadScene(GameScenes::kStartScene);
  ASSERT_TRUE(Until([&] {
    const Engine::Widget* panel = app->ui().Find("Start/AuthPanel");
    return panel && panel->activeInHierarchy();
  }));
  Engine::PixelImage first = Save("start");
  EXPECT_GT(Ink(first, RectOf("Start/AuthPanel/Hint")), 200);
  EXPECT_GT(Ink(first, RectOf("Start/AuthPanel/Buttons/Create")), 200);

  StartLoading* start = StartLoading::instanse();
  start->CreateNew();
  app->ui().Find<Engine::InputField>("Start/AuthPanel/Fields/Name")->SetText(GetParam().typedName);
  app->ui().Find<Engine::InputField>("Start/AuthPanel/Fields/Password")->SetText("secret-screens");
  app->Frame();
  Engine::PixelImage create = Save("create");
  EXPECT_GT(Ink(create, RectOf("Start/AuthPanel/Log")), 200);
  EXPECT_GT(Ink(create, RectOf("Start/AuthPanel/Fields/Name")), 200);
  EXPECT_GT(Ink(create, RectOf("Start/AuthPanel/Fields/Password")), 100);

  start->RecoverConfirm();  // CHECKNAME, then the game scene
  ASSERT_TRUE(Until([&] {
    const Player* p = Player::instanse();
    return p && p->connected() && !p->firstSyncPending();
  }));
  Engine::PixelImage game = Save("game");
  EXPECT_GT(Ink(game, RectOf("Game/Hud/Profile/Name")), 100);
  EXPECT_GT(Ink(game, RectOf("Game/Hud/Resources/Gold")), 200);
  EXPECT_GT(Ink(game, RectOf("Game/Base")), 5000);
}

// The game scene as the executable builds it: Settings -> Change shows the
// language panel over the settings, every text in its box.
TEST_P(Screens, LanguagePanelOverTheSettingsInTheGame) {
  testsupport::StopGameClient(app);
  services.preferences->SetString("username", Data::EncodeString("Rostam"));
  services.secrets->Set("password", "screens-password");
  GameScenes::Options options;
  options.buildScreens = BuildGameScreens;
  app = testsupport::StartGameClient(*backend, services, server.port(), options);
  app->LoadScene(GameScenes::kStartScene);
  ASSERT_TRUE(Until([] {
    const Player* p = Player::instanse();
    return p && p->connected() && !p->firstSyncPending();
  }));
  ASSERT_NE(UI_Main::instanse(), nullptr);
  UI_Main::instanse()->SettingsButtonClicked();
  app->Frame();
  ASSERT_NE(UI_Settings::instanse(), nullptr);
  UI_Settings::instanse()->SwitchLanguage();
  app->Frame();
  ASSERT_NE(LanguageSwitch::instanse(), nullptr);
  ASSERT_TRUE(LanguageSwitch::instanse()->isActive());
  Engine::PixelImage shot = Save("language_panel");
  EXPECT_GT(Ink(shot, RectOf("Screens/LanguageSwitch/Panel/Item0")), 200);
  std::vector<Engine::LayoutFinding> findings;
  for (const Engine::LayoutFinding& f : Engine::CheckLayout(app->ui(), backend->renderer()))
    if (f.path.rfind("Screens/LanguageSwitch", 0) == 0) findings.push_back(f);
  EXPECT_TRUE(findings.empty()) << Engine::DescribeFindings(findings);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Screens,
                         ::testing::Values(Script{"en", 0, "Rostam"}, Script{"fa", 1, "رستم دستان"},
                                           Script{"zh", 8, "勇士"}),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

}  // namespace
