#pragma once
// Wiring of the war screens into the game scene. The clan window makes its
// war panel itself on the first war call; the war-layout editor is a screen
// of the scene of its own:
//
//   WarScreens::Install(app, layer);   // after the Player, the BuildGrid,
//                                      // the CameraController, UI_Main and
//                                      // UI_Build; `layer` spans the screen
//
// The editor registers in the scene's Seams::WarLayoutScreen, the world's and the
// shop's warLayout slots when it starts. The war panel reaches the battle
// screen (UI_Battle::instanse), the HUD (the Seams::Home role) and the
// editor (UI_WarLayout::instanse) at call time, so their order does not
// matter. Main thread only.

#include "engine/app.h"
#include "engine/widget.h"
#include "screens/social/ui_war_layout.h"

namespace WarScreens {

inline UI_WarLayout& Install(Engine::App& app, Engine::Widget& layer) {
  return app.Create<UI_WarLayout>("UI_WarLayout", layer);
}

}  // namespace WarScreens
