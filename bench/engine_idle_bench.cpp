// The cost of a still screen: a home-screen-sized widget tree (a ground of
// tiles, panels, buttons with texts, bars) that does not change, run by the
// client's paced 60 Hz loop for 10 s. The figure is the share of one core the
// process used (its CPU time over the wall time, every thread counted); the
// baseline is the same loop drawing every frame again. Offscreen always; in a
// window too when a display is there (run it under xvfb-run).

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_screen.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "engine/text.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BuildStillScreen(Engine::App& app) {
  Engine::Widget& root = app.ui().root();
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 32; ++x) {
      auto& tile = root.Add<Engine::Image>("Tile" + std::to_string(y * 32 + x));
      tile.Place({0, 0}, {static_cast<float>(x * 40), static_cast<float>(y * 40)}, {39, 39});
      tile.SetColor({static_cast<std::uint8_t>(60 + (x + y) % 3 * 8), 110, 60, 255});
    }
  for (int i = 0; i < 24; ++i) {
    auto& button = root.Add<Engine::Button>("Button" + std::to_string(i));
    button.Place({0, 0}, {static_cast<float>(20 + (i % 12) * 104), static_cast<float>(i < 12 ? 20 : 640)}, {96, 56});
    button.SetColor({70, 80, 100, 255});
    auto& label = button.Add<Engine::Text>("Label", "Button " + std::to_string(i));
    label.Stretch();
    label.SetColor({240, 240, 240, 255});
  }
  for (int i = 0; i < 3; ++i) {
    auto& bar = root.Add<Engine::Image>("Bar" + std::to_string(i));
    bar.Place({0, 0}, {900, static_cast<float>(100 + i * 40)}, {300, 30});
    bar.SetColor({200, 180, 40, 255});
    auto& amount = bar.Add<Engine::Text>("Amount", std::to_string(12345 * (i + 1)) + " / 500000");
    amount.Stretch();
  }
}

void RunStill(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  auto backend = Bench::ScreenOrSkip(state, window);
  if (!backend) return;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(*backend, services);
  BuildStillScreen(app);
  app.Frame();

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  const double seconds = 10.0;
  double figure = 0.0, baseline = 0.0;
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      const bool redrawAll = pass == 1;
      const double cpu0 = ProcessCpuSeconds();
      const auto began = Clock::now();
      while (Clock::now() - began < std::chrono::duration<double>(seconds)) {
        const auto frameStart = Clock::now();
        if (redrawAll) backend->frameSkip().Invalidate();
        app.Frame();
        std::this_thread::sleep_until(frameStart + period);
      }
      const double wall = std::chrono::duration<double>(Clock::now() - began).count();
      (redrawAll ? baseline : figure) = (ProcessCpuSeconds() - cpu0) / wall;
    }
  }
  state.counters["cpu_share"] = figure;
  state.counters["cpu_share_baseline"] = baseline;
  state.counters["frames_drawn"] = static_cast<double>(backend->frameSkip().framesDrawn());
  state.SetLabel(backend->rendererName());
}

void BM_IdleStillScreenOffscreen(benchmark::State& state) { RunStill(state, false); }
void BM_IdleStillScreenWindow(benchmark::State& state) { RunStill(state, true); }
BENCHMARK(BM_IdleStillScreenOffscreen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleStillScreenWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
