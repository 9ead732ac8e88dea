// One headless frame of a 2,000-widget tree in which 500 texts change every
// frame: update, layout, draw into the recording renderer, end of frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/layout_group.h"
#include "engine/scroll_view.h"
#include "engine/test_driver.h"
#include "engine/text.h"

namespace {

struct Tree {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app{backend, services};
  Engine::TestDriver driver{app, backend};
  std::vector<Engine::Text*> changing;
  int widgets = 0;

  Tree() {
    // 20 scroll views of 24 rows; a row is a button with an icon and two texts.
    auto& grid = app.ui().root().Add<Engine::GridLayout>("Grid");
    grid.Stretch();
    grid.cellSize = {380, 260};
    grid.cellSpacing = {4, 4};
    widgets = 1;
    for (int v = 0; v < 20; ++v) {
      auto& view = grid.Add<Engine::ScrollView>("View" + std::to_string(v));
      widgets += 3;  // view, viewport, content
      for (int r = 0; r < 24 && widgets + 4 <= 2000; ++r) {
        auto& row = view.content().Add<Engine::Button>("Row" + std::to_string(r));
        row.SetSize({0, 40});
        row.Add<Engine::Image>("Icon").Place({0, 0.5f}, {4, 0}, {32, 32});
        auto& name = row.Add<Engine::Text>("Name", "Player " + std::to_string(r));
        name.Place({0, 0.5f}, {40, 0}, {200, 36});
        auto& score = row.Add<Engine::Text>("Score", "0");
        score.Place({1, 0.5f}, {-4, 0}, {100, 36});
        widgets += 4;
        if (changing.size() < 500) {
          changing.push_back(&name);
          changing.push_back(&score);
        }
      }
    }
    while (widgets < 2000) {
      grid.Add<Engine::Image>("Filler" + std::to_string(widgets)).Hide();
      ++widgets;
    }
    driver.Step();
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  Tree tree;
  tree.backend.recorder().keep = state.range(0) != 0;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < tree.changing.size(); ++i)
      tree.changing[i]->SetText(std::to_string(frame + static_cast<int>(i)));
    tree.driver.Step();
  }
  state.counters["widgets"] = tree.widgets;
  state.counters["changing"] = static_cast<double>(tree.changing.size());
  state.counters["draws"] = static_cast<double>(tree.backend.recorder().commandCount());
}
BENCHMARK(BM_HeadlessFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
