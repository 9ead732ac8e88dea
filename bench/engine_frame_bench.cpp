// One headless frame of a 2,000-widget tree in which 500 texts change every
// frame: update, layout, draw into the recording renderer, end of frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_widget_tree.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/test_driver.h"

namespace {

struct Tree {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app{backend, services};
  Engine::TestDriver driver{app, backend};
  Bench::WidgetTree rows = Bench::BuildWidgetTree(app.ui().root(), false);

  Tree() { driver.Step(); }
};

void BM_HeadlessFrame(benchmark::State& state) {
  Tree tree;
  tree.backend.recorder().keep = state.range(0) != 0;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < tree.rows.changing.size(); ++i)
      tree.rows.changing[i]->SetText(std::to_string(frame + static_cast<int>(i)));
    tree.driver.Step();
  }
  state.counters["widgets"] = tree.rows.widgets;
  state.counters["changing"] = static_cast<double>(tree.rows.changing.size());
  state.counters["draws"] = static_cast<double>(tree.backend.recorder().commandCount());
}
BENCHMARK(BM_HeadlessFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
