// The reference battle (town-hall 10 base, about 200 housing space, four spells) run to its end:
// battles per second on one core, simulated time over run time, time per frame (mean, p99,
// maximum) and the number of path searches per battle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "battle/reference_battle.h"
#include "data/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ReferenceBattle(benchmark::State& state) {
  ReferenceBattle::RunHooks hooks;
  hooks.frameDigests = false;
  std::int32_t frames = 0;
  std::uint64_t searches = 0;
  std::uint64_t fromMemory = 0;
  for (auto _ : state) {
    const ReferenceBattle::Outcome out = ReferenceBattle::RunScripted(hooks);
    frames = out.frames;
    searches = out.pathSearches;
    fromMemory = out.pathSearchesFromMemory;
    benchmark::DoNotOptimize(out.finalDigest);
  }
  const double simulated = static_cast<double>(frames) * static_cast<double>(Data::battleFrameRate);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));  // battles per second
  state.counters["frames"] = frames;
  state.counters["path_searches"] = static_cast<double>(searches);
  state.counters["from_memory"] = static_cast<double>(fromMemory);
  // Simulated seconds per second of run time.
  state.counters["sim_over_real"] =
      benchmark::Counter(simulated * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceBattle)->Unit(benchmark::kMillisecond);

// Time of each ExecuteFrame alone, over every frame of several battles.
void BM_ReferenceFrameTimes(benchmark::State& state) {
  std::vector<double> micros;
  Clock::time_point start;
  ReferenceBattle::RunHooks hooks;
  hooks.frameDigests = false;
  hooks.beforeFrame = [&](const Battle&) { start = Clock::now(); };
  hooks.afterFrame = [&](const Battle&) {
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  };
  for (auto _ : state) {
    const ReferenceBattle::Outcome out = ReferenceBattle::RunScripted(hooks);
    benchmark::DoNotOptimize(out.finalDigest);
  }
  std::sort(micros.begin(), micros.end());
  double sum = 0.0;
  for (double m : micros) sum += m;
  const size_t n = micros.size();
  state.counters["frame_mean_us"] = n ? sum / static_cast<double>(n) : 0.0;
  state.counters["frame_p99_us"] = n ? micros[std::min(n - 1, n * 99 / 100)] : 0.0;
  state.counters["frame_max_us"] = n ? micros.back() : 0.0;
  state.counters["frames_timed"] = static_cast<double>(n);
}
BENCHMARK(BM_ReferenceFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
