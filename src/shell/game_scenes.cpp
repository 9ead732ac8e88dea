/*
 * Wires the App: a kept pump object drains the network queue each Update, and two scene builders
 * create their objects when the App runs them. Only the pump is made here directly.
 */
#include "shell/game_scenes.h"

#include "engine/app.h"
#include "net/threading.h"
#include "shell/game_screen.h"
#include "shell/loading.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/start_loading.h"

void NetworkPump::Update() { Sarnelle::Threading::UpdateMain(); }

namespace GameScenes {

void Register(Engine::App& app, const Options& options) {
  // First of the kept objects, so received frames run before the scenes' updates.
  if (!app.FindObject<NetworkPump>()) app.Create<NetworkPump>("NetworkPump").KeepAcrossScenes();

  // Added before the game scene, so the order matches kStartScene and kGameScene.
  const int start = app.AddScene("start", [](Engine::App& a) {
    a.Create<MessageBox>("MessageBox", a.ui().root());
    a.Create<StartLoading>("StartLoading", a.ui().root());
    a.Create<Loading>("Loading", a.ui().root());
  });
  // The builder keeps its own copy of buildScreens, since options may be a temporary that is gone
  // when the scene loads.
  const int game = app.AddScene(
      "game",
      [buildScreens = options.buildScreens](Engine::App& a) {
        a.Create<MessageBox>("MessageBox", a.ui().root());
        a.Create<Player>("Player");
        if (buildScreens) {
          buildScreens(a);
        } else {
          a.Create<GameScreen>("GameScreen", a.ui().root());
        }
        a.Create<Loading>("Loading", a.ui().root());
      },
      options.gameSceneLoadSeconds);
  (void)start;
  (void)game;
}

}  // namespace GameScenes
