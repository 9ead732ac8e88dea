// Player's answer dispatcher on any body for any request id, in the game scene of a
// headless client that is not connected. Built twice: fuzz_dispatch with the game
// scene's simple first screen (no answer has its screen) and fuzz_dispatch_screens
// with every screen of the game registered, as the executable builds them. An answer
// is read, routed or dropped with a log line; nothing crashes or leaks, and the
// frames after it run.
#include <cstdint>
#include <memory>

#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/services.h"
#include "fuzz_input.h"
#include "net/sarnelle.h"
#include "shell/game_scenes.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#ifdef FUZZ_WITH_SCREENS
#include "app/game_screens.h"
#endif

namespace {

struct Game {
  Engine::HeadlessBackend backend{Engine::Vec2{1280.0f, 720.0f}};
  Engine::Services services = Engine::MakeMemoryServices("en");
  std::unique_ptr<Engine::App> app;

  Game() {
    services.deviceId = "device-fuzz";
    app = std::make_unique<Engine::App>(backend, services);
    Shell::Attach(*app);
    GameScenes::Options options;
#ifdef FUZZ_WITH_SCREENS
    options.buildScreens = BuildGameScreens;
#endif
    GameScenes::Register(*app, options);
    // Nothing listens there: the client stays unconnected and its sends are logged.
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", 9));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      backend.Advance(1.0 / 60.0);
      app->Frame();
    }
  }

  // The game scene with its Player, loaded again when an answer sent the game back to
  // the start scene.
  Player& InGame() {
    if (Player::instanse() == nullptr) {
      app->LoadScene(GameScenes::kGameScene);
      Frames(2);
    }
    return *Player::instanse();
  }
};

Game& TheGame() {
  // One for the process: the shell and the network client are one per program.
  static Game* game = new Game();
  return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Input in(data, size);
  Game& game = TheGame();
  Player& player = game.InGame();
  // Every id the game knows, and a few it does not.
  const std::int32_t id = in.Int(kFirstRequestId - 1, kLastRequestId + 2);
  Sarnelle::Packet packet;
  packet.Write(id);
  packet.Write(in.Rest());
  player.ReceivedPaket(packet);
  // What the answer queued (other threads' results, deferred work) runs in the next frames.
  game.Frames(3);
  return 0;
}
