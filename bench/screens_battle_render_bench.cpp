// The battle mid-fight as a player sees it: the reference battle replayed on
// the battle view from its recorded frames up to frame 500, then drawn frame by
// frame (one battle frame each, units walking and shooting, bars, effects)
// offscreen at 1280 by 720 through the SDL software renderer, with the process
// kept on one core. The figures are the frame times of the whole App::Frame
// (update, layout, drawing, the frame shown): their p99 is the one to keep under
// a 60 Hz frame's 16.7 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battle/reference_battle.h"
#include "bench_screen.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/handle.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_scout_seams.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/scout_home_stand_in.h"
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

namespace {

Data::BattleReport ReferenceReport(const ReferenceBattle::Outcome& run) {
  Data::BattleReport r;
  r.attacker = 100;
  r.defender = 7;
  r.totalFrames = run.frames;
  r.type = Data::BattleType::normal;
  r.buildings = ReferenceBattle::BaseRecords();
  for (Data::Building& b : r.buildings) {
    b.x += Data::battleGridOffset;
    b.y += Data::battleGridOffset;
  }
  r.frames = run.frames_played;
  return r;
}

void BM_BattleMidFight(benchmark::State& state) {
  Bench::KeepOnOneCore();
  auto backend = Bench::ScreenOrSkip(state);
  if (!backend) return;
  const ReferenceBattle::Outcome run = ReferenceBattle::RunScripted();
  Engine::Services services = Engine::MakeMemoryServices("en");
  auto app = std::make_unique<Engine::App>(*backend, services);
  Shell::Attach(*app);
  app->Create<MessageBox>("MessageBox", app->ui().root());
  app->Create<SoundManager>("SoundManager", app->music(), app->effects(), app->preferences());
  app->Create<AssetsBank>("AssetsBank");
  Player& player = app->Create<Player>("Player");
  player.SetEnabled(false);
  player.data.id = 100;
  player.data.name = Data::EncodeString("Me");
  player.initializationData.serverBuildings =
      ScoutStandIns::WithFootprints(ScoutStandIns::LevelOneDefinitions(), ReferenceBattle::BaseRecords());
  ScoutStandIns::StillHome home;
  BuildGrid& grid = app->Create<BuildGrid>("Grid");
  ApplyHomeGridLayout(grid);
  home.grid = &grid;
  Shell::scene().screens.Put<Seams::Home>(home);
  app->Create<CameraController>("Camera");
  Engine::Widget& layer = app->ui().root().Add<Engine::Widget>("Screens");
  layer.Stretch();
  Shell::scene().screens.Put<Seams::MainScreen>(home);
  UI_Scout& scout = app->Create<UI_Scout>("UI_Scout", layer);
  double now = 1000.0;
  scout.clock = [&now] { return now; };
  app->Frame();

  Data::Player defender;
  defender.id = 7;
  defender.name = Data::EncodeString("Darya");
  scout.Open(defender, Data::BattleType::normal, ReferenceReport(run));
  app->Frame();
  scout.PlayReplyFirstTime();
  // One battle frame per drawn frame, to frame 500.
  constexpr double kFrame = 0.05000001;
  for (int guard = 0; guard < 2000 && scout.battle && scout.battle->frameCount < 500; ++guard) {
    now += kFrame;
    app->Frame();
  }
  if (!scout.battle || scout.battle->frameCount < 500) {
    const std::string why =
        "the replay did not reach frame 500 (at " + std::to_string(scout.battle ? scout.battle->frameCount : -1) + ")";
    state.SkipWithError(why.c_str());
    return;
  }

  std::vector<double> ms;
  for (auto _ : state) {
    now += kFrame;
    const auto t0 = std::chrono::steady_clock::now();
    app->Frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // To look at what was drawn: BENCH_SCREENSHOT=file.png.
  if (const char* shot = std::getenv("BENCH_SCREENSHOT")) backend->SaveScreenshot(shot);
  Bench::ReportFrameTimes(state, ms);
  state.counters["battle_frame"] = scout.battle ? scout.battle->frameCount : 0;
  state.counters["units"] = static_cast<double>(scout.views.unitsOnGrid.size());

  app.reset();
  ThreadDispatcher::Shutdown();
  Shell::Detach();
}
// 200 drawn frames from frame 500: the fight at its busiest.
BENCHMARK(BM_BattleMidFight)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
