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

#include "data/text.h"
#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "net/sarnelle.h"
#include "shell/game_scenes.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/start_loading.h"
#include "shell/thread_dispatcher.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

std::filesystem::path OutputDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
  SDL_free(base);
  dir /= "screens";
  std::filesystem::create_directories(dir);
  return dir;
}

// Pixels inside the rectangle that differ from its most common colour.
int Ink(const Engine::PixelImage& image, const Engine::Rect& r) {
  Engine::Color ground = image.At(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2));
  int count = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const Engine::Color c = image.At(x, y);
      auto d = [](int a, int b) { return a > b ? a - b : b - a; };
      if (d(c.r, ground.r) + d(c.g, ground.g) + d(c.b, ground.b) > 90) ++count;
    }
  return count;
}

struct Script {
  const char* name;
  int language;
  const char* typedName;
};

class Screens : public ::testing::TestWithParam<Script> {
 protected:
  void SetUp() override {
    Engine::SdlOptions options;
    options.offscreen = true;
    options.audio = false;
    options.width = 1280;
    options.height = 720;
    backend = Engine::SdlBackend::Create(options);
    ASSERT_TRUE(backend);
    services = Engine::MakeMemoryServices("en");
    services.deviceId = "device-screens";
    services.preferences->SetInt("language", GetParam().language);
    app = std::make_unique<Engine::App>(*backend, services);
    Shell::Attach(*app);
    GameScenes::Register(*app);
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server.port()));
  }
  void TearDown() override {
    Sarnelle::Client::DestroyInstance();
    app.reset();
    Sarnelle::Threading::UpdateMain();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }
  // Frames (as fast as they go) until cond holds or 10 s pass.
  bool Until(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    app->Frame();
    return true;
  }
  Engine::PixelImage Save(const std::string& what) {
    const auto file = OutputDir() / (what + "_" + GetParam().name + ".png");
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

INSTANTIATE_TEST_SUITE_P(Scripts, Screens,
                         ::testing::Values(Script{"en", 0, "Rostam"}, Script{"fa", 1, "رستم دستان"},
                                           Script{"zh", 8, "勇士"}),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

}  // namespace
