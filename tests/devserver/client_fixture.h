#pragma once
// The game's own client, headless, against the development server in this
// process: the account "Mina" exists before the game starts, so a test can
// give it what it needs first.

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
#include "net/sarnelle.h"
#include "net/threading.h"
#include "world/world_seams.h"
#include "screens/home/ui_main.h"
#include "shell/game_scenes.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/game_client.h"

namespace DevServerTesting {

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.FreezeClock();
    server.AddAccount("Mina", "client-password");
    services = Engine::MakeMemoryServices("en");
    services.deviceId = "device-client-test";
    services.preferences->SetString("username", Data::EncodeString("Mina"));
    services.secrets->Set("password", "client-password");
    GameScenes::Options options;
    options.buildScreens = BuildGameScreens;
    app = testsupport::StartGameClient(backend, services, server.port(), options);
  }
  void TearDown() override { testsupport::StopGameClient(app); }
  // Loads the game and waits for the HUD after the first sync.
  void LogIn() {
    app->LoadScene(GameScenes::kStartScene);
    ASSERT_TRUE(Until([] {
      const Player* p = Player::instanse();
      return p && p->connected() && !p->firstSyncPending() && UI_Main::instanse() && UI_Main::instanse()->isActive();
    }));
    Frames(5);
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
  DevServer::Server server;
  Engine::HeadlessBackend backend{Engine::Vec2{1280.0f, 720.0f}};
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
};

}  // namespace DevServerTesting
