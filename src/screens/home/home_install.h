#pragma once
// HomeScreens::Install: builds the whole home layer into a game scene: the
// home grid and the camera (unless the scene has them), the sound manager
// and the icon bank (likewise), the HUD and its floating bars, the
// selected-building label, the options bar, the placement bar, the shop,
// the barracks, spell factory and laboratory, the store and its advert,
// the settings and privacy windows, the upgrade window, the info panel and
// the first-run tutorial. The HUD's buttons find the windows they open as
// roles in the scene's screen registry (world_seams.h), so windows from
// other libraries (search, chat, ranking, battle reports) may come later.
//
// Call from the game scene's builder after the Player (and the scene's
// MessageBox) exist; the layer goes to the back of `canvas`, so the
// MessageBox and Loading stay in front. Main thread only.

#include <memory>

#include "engine/advert.h"
#include "engine/widget.h"

namespace Engine {
class App;
}  // namespace Engine
class UI_Main;
class BuildGrid;

namespace HomeScreens {

struct Options {
  // The rewarded advert of the store; null: the engine's local placeholder.
  std::unique_ptr<Engine::AdvertProvider> advert;
};

struct Installed {
  Engine::Widget* layer = nullptr;  // "Home": every widget of the home layer
  BuildGrid* grid = nullptr;
  UI_Main* main = nullptr;
};

Installed Install(Engine::App& app, Engine::Widget& canvas, Options options = {});

}  // namespace HomeScreens
