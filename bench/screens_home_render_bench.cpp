// The home screen as a player at town hall 10 sees it: the whole home layer
// (HUD, bars, the base's buildings and walls on the grid) over a base from the
// town-hall-10 row of the limits table, drawn offscreen at 1280 by 720 through
// the SDL software renderer with the process kept on one core. Each frame is
// drawn whole (the frame skip told that everything changed), as when the camera
// moves; the figures are the frame times of App::Frame, their p99 the one to
// keep under a 60 Hz frame's 16.7 ms. still_frame_p99_ms is the same frames
// left to the frame skip, as when nothing moves.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/random_battle.h"
#include "bench_screen.h"
#include "engine/app.h"
#include "engine/services.h"
#include "screens/home/home_install.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_tutorial.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "world/build_grid.h"

namespace {

constexpr int kTownHall = 10;

std::vector<Data::Building> TownHallBase() {
  for (const std::uint32_t seed : RandomBattle::Seeds())
    if (RandomBattle::TownhallLevel(seed) == kTownHall) return RandomBattle::BaseRecords(seed);
  return {};
}

// A definition of every kind and level on the base, with its footprint, and
// of level 1 of each kind (the HUD makes a kind's objects from that one).
std::vector<Data::ServerBuilding> DefinitionsOf(const std::vector<Data::Building>& base) {
  std::vector<Data::ServerBuilding> out;
  const auto add = [&out](const Data::Building& b, std::int32_t level) {
    const std::string id(Data::NameOf(b.id).value_or(""));
    for (const Data::ServerBuilding& d : out)
      if (d.id == id && d.level == level) return;
    Data::ServerBuilding d;
    d.id = id;
    d.level = level;
    d.columns = b.columns;
    d.rows = b.rows;
    d.buildTime = 60;
    out.push_back(d);
  };
  for (const Data::Building& b : base) {
    add(b, 1);
    add(b, b.level);
  }
  return out;
}

void BM_HomeHudTownHall10(benchmark::State& state) {
  Bench::KeepOnOneCore();
  auto backend = Bench::ScreenOrSkip(state);
  if (!backend) return;
  Data::Player base;
  base.id = 100;
  base.name = "TWU=";
  base.level = 60;
  base.gems = 1200;
  base.trophies = 2100;
  base.buildings = TownHallBase();
  if (base.buildings.empty()) {
    state.SkipWithError("no town-hall-10 base");
    return;
  }
  for (Data::Building& b : base.buildings) {
    // The battle's bases take their town hall's level at random too.
    if (b.id == Data::BuildingID::townhall) b.level = kTownHall;
    b.goldCapacity = b.elixirCapacity = 2'000'000;
    b.goldStorage = b.elixirStorage = 750'000;
  }

  Engine::Services services = Engine::MakeMemoryServices("en");
  services.preferences->SetInt("tutorial", 1);  // a returning player: no welcome dialog
  std::vector<double> whole, skipped;
  {
    Engine::App app(*backend, services);
    Shell::Attach(app);
    app.Create<MessageBox>("MessageBox", app.ui().root());
    Player& player = app.Create<Player>("Player");
    player.SetEnabled(false);
    const Data::DateTime local = LocalNow();
    player.localClock = [local] { return local; };
    player.lastUpdate = local.AddSeconds(-10);
    player.lastUpdateSent = local.AddSeconds(-5);
    player.initializationData.serverBuildings = DefinitionsOf(base.buildings);
    HomeScreens::Installed home = HomeScreens::Install(app, app.ui().root());
    app.Frame();
    if (cloudAni* clouds = cloudAni::instanse())
      if (Engine::Widget* root = clouds->root()) root->Hide();
    base.nowTime = local;
    player.data.nowTime = local;
    player.SyncData(base);
    for (int i = 0; i < 10; ++i) app.Frame();

    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
      for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) backend->frameSkip().Invalidate();
        const auto t0 = Clock::now();
        app.Frame();
        (pass == 0 ? whole : skipped).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
    // To look at what was drawn: BENCH_SCREENSHOT=file.png.
    if (const char* shot = std::getenv("BENCH_SCREENSHOT")) {
      backend->frameSkip().Invalidate();
      app.Frame();
      backend->SaveScreenshot(shot);
    }
    state.counters["buildings"] = static_cast<double>(base.buildings.size());
    state.counters["on_grid"] = static_cast<double>(home.grid ? home.grid->buildings.size() : 0);
  }
  ThreadDispatcher::Shutdown();
  Shell::Detach();
  Bench::ReportFrameTimes(state, whole);
  state.counters["still_frame_p99_ms"] = Bench::Percentile(skipped, 0.99);
}
// 200 frames drawn whole, each followed by one the frame skip may leave out.
BENCHMARK(BM_HomeHudTownHall10)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
