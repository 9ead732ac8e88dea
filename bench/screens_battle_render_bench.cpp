// The battle mid-fight as a player sees it: the reference battle replayed on
// the battle view from its recorded frames up to frame 500, then drawn frame by
// frame (one battle frame each, units walking and shooting, bars, effects)
// offscreen at 1280 by 720 through the SDL software renderer, with the process
// kept on one core. The figures are the frame times of the whole App::Frame
// (update, layout, drawing, the frame shown): their p99 is the one to keep under
// a 60 Hz frame's 16.7 ms.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battle/reference_battle.h"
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
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

namespace {

// The base screen as the replay view sees it.
struct StillHome : Engine::Tracked, Seams::MainScreen, Seams::Home {
  BuildGrid* grid = nullptr;
  std::vector<BuildingTemplate> templates = BuildingTemplates::All();
  bool IsActive() const override { return true; }
  void SetStatus(bool) override {}
  void ShowElements(bool) override {}
  Template GetBuildingTemplate(Data::BuildingID id) const override {
    Template found;
    for (const BuildingTemplate& t : templates)
      if (t.id == id) found.building = &t;
    return found;
  }
  BuildGrid* Grid() override { return grid; }
  void ChangeUnreadBattleReports(int) override {}
  void DataSynced() override {}
  std::vector<Seams::UnconfirmedPlacement> UnidentifiedBuildings() const override { return {}; }
  Seams::PlacedBuilding* FindPlacedBuilding(std::int64_t) override { return nullptr; }
};

// Level-1 definitions of every kind with the reference base's footprints.
std::vector<Data::ServerBuilding> Definitions() {
  std::vector<Data::ServerBuilding> out;
  for (const BuildingTemplate& t : BuildingTemplates::All()) {
    Data::ServerBuilding d;
    d.id = std::string(Data::NameOf(t.id).value_or(""));
    d.level = 1;
    d.columns = d.rows = t.id == Data::BuildingID::wall ? 1 : t.id == Data::BuildingID::townhall ? 4 : 3;
    for (const Data::Building& r : ReferenceBattle::BaseRecords()) {
      if (r.id == t.id) {
        d.columns = r.columns;
        d.rows = r.rows;
      }
    }
    out.push_back(d);
  }
  return out;
}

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

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_BattleMidFight(benchmark::State& state) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<int>(sched_getcpu()), &one);
  sched_setaffinity(0, sizeof one, &one);

  Engine::SdlOptions options;
  options.offscreen = true;
  options.width = 1280;
  options.height = 720;
  options.audio = false;
  auto backend = Engine::SdlBackend::Create(options);
  if (!backend) {
    state.SkipWithError("no SDL backend");
    return;
  }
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
  player.initializationData.serverBuildings = Definitions();
  StillHome home;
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
  state.counters["frame_p50_ms"] = Percentile(ms, 0.50);
  state.counters["frame_p99_ms"] = Percentile(ms, 0.99);
  state.counters["frame_max_ms"] = *std::max_element(ms.begin(), ms.end());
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
