// One frame drawn by the SDL software renderer offscreen at 1920 by 1080:
// - Primitives: 1,500 rectangles and 500 texts, the texts changing every
//   frame (or not, to show what the text cache saves);
// - Tree: the 2,000-widget tree of engine_frame_bench with 500 texts
//   changing, through the frame loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "bench_widget_tree.h"
#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"

namespace {

void BM_SoftwarePrimitives(benchmark::State& state) {
  auto backend = Bench::ScreenOrSkip(state, false, 1920, 1080);
  if (!backend) return;
  const bool changing = state.range(0) != 0;
  // Straight to SDL: the backend's own renderer would skip the frames that do not change.
  Engine::Renderer& r = backend->sdlRenderer();
  Engine::TextStyle style;
  style.size = 20;
  style.color = {240, 240, 240, 255};
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    r.BeginFrame({30, 30, 40, 255});
    for (int i = 0; i < 1500; ++i) {
      float x = static_cast<float>((i * 37) % 1880), y = static_cast<float>((i * 53) % 1040);
      r.FillRect({x, y, 40, 30}, {static_cast<std::uint8_t>(i), 90, 160, 255});
    }
    for (int i = 0; i < 500; ++i) {
      float x = static_cast<float>((i % 10) * 190), y = static_cast<float>((i / 10) * 21);
      std::string text = "Score " + std::to_string(changing ? frame * 1000 + i : i);
      r.DrawText({x, y, 180, 21}, text, style);
    }
    r.EndFrame();
    backend->Present();
  }
  state.counters["cachedTexts"] = static_cast<double>(backend->sdlRenderer().texts().entries());
}
BENCHMARK(BM_SoftwarePrimitives)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

struct Tree {
  std::unique_ptr<Engine::SdlBackend> backend = Bench::SdlScreen(false, 1920, 1080);
  Engine::Services services = Engine::MakeMemoryServices();
  std::unique_ptr<Engine::App> app;
  Bench::WidgetTree rows;

  Tree() {
    if (!backend) return;
    app = std::make_unique<Engine::App>(*backend, services);
    rows = Bench::BuildWidgetTree(app->ui().root(), true);
    app->Frame();
  }
};

void BM_SoftwareTreeFrame(benchmark::State& state) {
  Tree tree;
  if (!tree.app) {
    state.SkipWithError("no SDL backend");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < tree.rows.changing.size(); ++i) {
      tree.rows.changing[i]->SetText(std::to_string(frame * 1000 + static_cast<int>(i)));
    }
    tree.app->Frame();
  }
  state.counters["widgets"] = tree.rows.widgets;
  state.counters["changing"] = static_cast<double>(tree.rows.changing.size());
}
BENCHMARK(BM_SoftwareTreeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
