#pragma once
// Starting and stopping the game's own client in a test: the app with the
// shell attached and the game scenes registered, aimed at a server on this
// machine. For test targets that link the shell (and the app's screens when
// they pass a screen builder).

#include <cstdint>
#include <memory>

#include "engine/app.h"
#include "net/sarnelle.h"
#include "net/threading.h"
#include "shell/game_scenes.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"

namespace testsupport {

inline std::unique_ptr<Engine::App> StartGameClient(Engine::Backend& backend, Engine::Services& services,
                                                    std::uint16_t port, const GameScenes::Options& options = {}) {
  auto app = std::make_unique<Engine::App>(backend, services);
  Shell::Attach(*app);
  GameScenes::Register(*app, options);
  Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", port));
  return app;
}

// The client goes first, so nothing it queued reaches a destroyed app; what
// it queued meanwhile is then dropped.
inline void StopGameClient(std::unique_ptr<Engine::App>& app) {
  Sarnelle::Client::DestroyInstance();
  app.reset();
  Sarnelle::Threading::UpdateMain();
  ThreadDispatcher::Shutdown();
  Shell::Detach();
}

}  // namespace testsupport
