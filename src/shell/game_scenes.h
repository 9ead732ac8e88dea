#pragma once
// The application's two scenes, registered on an App:
//   0 "start": MessageBox, StartLoading (connect, account, loading bar), Loading
//   1 "game":  MessageBox, Player (AUTH, sync loop), GameScreen, Loading
// and the object that runs the network client's main-thread queue in every
// frame, kept across scenes. The executable and the end-to-end tests use
// the same wiring.
//
// Call after Shell::Attach(app) and before the first frame; then
// app.LoadScene(0). Main thread only.

#include <functional>

#include "engine/object.h"

namespace Engine {
class App;
}

namespace GameScenes {

inline constexpr int kStartScene = 0;
inline constexpr int kGameScene = 1;

struct Options {
  // How long the game scene pretends to load (the bar's first 80 %).
  float gameSceneLoadSeconds = 0.0f;
  // Builds the game's screens after Player exists, in place of the simple
  // first screen; the shell cannot see the screens, so the app supplies it.
  std::function<void(Engine::App&)> buildScreens;
};

void Register(Engine::App& app, const Options& options = {});

}  // namespace GameScenes

// Runs Sarnelle's main-thread queue (received frames, connection results)
// in its Update.
class NetworkPump final : public Engine::Object {
 public:
  void Update() override;
};
