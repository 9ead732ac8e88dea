// One frame drawn by the SDL software renderer offscreen at 1920 by 1080:
// - Primitives: 1,500 rectangles and 500 texts, the texts changing every
//   frame (or not, to show what the text cache saves);
// - Tree: the 2,000-widget tree of engine_frame_bench with 500 texts
//   changing, through the frame loop.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/layout_group.h"
#include "engine/scroll_view.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "engine/text.h"

namespace {

// Times the software renderer at two levels: rectangles and texts sent straight to the SDL
// renderer, and a widget tree run through the app's frame loop. Both get their backend from one
// offscreen setup with audio off, and both report an error and skip when it comes back null. The
// tree is built, and drawn once, before timing starts; after that the loop only replaces texts and
// runs frames.
std::unique_ptr<Engine::SdlBackend> Offscreen() {
  Engine::SdlOptions o;
  o.offscreen = true;
  o.width = 1920;
  o.height = 1080;
  o.audio = false;
  return Engine::SdlBackend::Create(o);
}

void BM_SoftwarePrimitives(benchmark::State& state) {
  auto backend = Offscreen();
  if (!backend) {
    state.SkipWithError("no SDL backend");
    return;
  }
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
      // The wraps keep each 40 by 30 rectangle on screen: x reaches at most 1879 + 40 = 1919 and y
      // at most 1039 + 30 = 1069.
      float x = static_cast<float>((i * 37) % 1880), y = static_cast<float>((i * 53) % 1040);
      // The red channel wraps at 256, so rectangle 256 starts again from 0.
      r.FillRect({x, y, 40, 30}, {static_cast<std::uint8_t>(i), 90, 160, 255});
    }
    for (int i = 0; i < 500; ++i) {
      // Ten columns of fifty rows, 190 apart for texts 180 wide, so none overlap; the last row
      // ends at 49 * 21 + 21 = 1050.
      float x = static_cast<float>((i % 10) * 190), y = static_cast<float>((i / 10) * 21);
      // With i below 500, frames never share a string: frame 1 draws 1000 to 1499, frame 2 draws
      // 2000 to 2499. Unchanging texts repeat 0 to 499.
      std::string text = "Score " + std::to_string(changing ? frame * 1000 + i : i);
      r.DrawText({x, y, 180, 21}, text, style);
    }
    r.EndFrame();
    backend->Present();
  }
  state.counters["cachedTexts"] = static_cast<double>(backend->sdlRenderer().texts().entries());
}
BENCHMARK(BM_SoftwarePrimitives)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The app refers to the backend and services, so it is declared after them and destroyed before
// them. The pointers in changing are to widgets inside the app's tree.
struct Tree {
  std::unique_ptr<Engine::SdlBackend> backend = Offscreen();
  Engine::Services services = Engine::MakeMemoryServices();
  std::unique_ptr<Engine::App> app;
  std::vector<Engine::Text*> changing;
  int widgets = 0;

  Tree() {
    // Leaves app null, which the benchmark checks before it touches the tree.
    if (!backend) return;
    app = std::make_unique<Engine::App>(*backend, services);
    auto& grid = app->ui().root().Add<Engine::GridLayout>("Grid");
    grid.Stretch();
    grid.cellSize = {380, 260};
    grid.cellSpacing = {4, 4};
    widgets = 1;
    for (int v = 0; v < 20; ++v) {
      auto& view = grid.Add<Engine::ScrollView>("View" + std::to_string(v));
      view.SetColor({40, 44, 56, 255});
      widgets += 3;
      for (int r = 0; r < 24 && widgets + 4 <= 2000; ++r) {
        auto& row = view.content().Add<Engine::Button>("Row" + std::to_string(r));
        row.SetSize({0, 40});
        row.SetColor({70, 80, 100, 255});
        row.Add<Engine::Image>("Icon").Place({0, 0.5f}, {4, 0}, {32, 32});
        auto& name = row.Add<Engine::Text>("Name", "Player " + std::to_string(r));
        name.Place({0, 0.5f}, {40, 0}, {200, 36});
        name.SetColor({240, 240, 240, 255});
        auto& score = row.Add<Engine::Text>("Score", "0");
        score.Place({1, 0.5f}, {-4, 0}, {100, 36});
        score.SetColor({240, 220, 120, 255});
        widgets += 4;
        if (changing.size() < 500) {
          changing.push_back(&name);
          changing.push_back(&score);
        }
      }
    }
    // The views end at 1 + 20 * 99 = 1981 widgets, so 19 hidden images make up the rest.
    while (widgets < 2000) {
      grid.Add<Engine::Image>("Filler" + std::to_string(widgets)).Hide();
      ++widgets;
    }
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
    for (std::size_t i = 0; i < tree.changing.size(); ++i) {
      // The factor of 1000 exceeds the 500 texts, so no string from one frame comes back in a
      // later one under another index.
      tree.changing[i]->SetText(std::to_string(frame * 1000 + static_cast<int>(i)));
    }
    tree.app->Frame();
  }
  state.counters["widgets"] = tree.widgets;
  state.counters["changing"] = static_cast<double>(tree.changing.size());
}
BENCHMARK(BM_SoftwareTreeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
