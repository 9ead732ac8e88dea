// Random but sane battles (bases from every town-hall row of the limits table, waves of up to 25
// units and a spell): the time of every ExecuteFrame over all of them, the mean, p99 and the worst
// frame, and the same for the reference battle. The baseline of each figure is the same battles
// with the search memory and the other repeat shortcuts turned off (the plain search on every
// question), so the ratio is what those shortcuts save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "battle/random_battle.h"
#include "battle/reference_battle.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameTimes {
  std::vector<double> micros;
  std::uint64_t searches = 0;
  std::uint64_t fromMemory = 0;

  ReferenceBattle::RunHooks Hooks(bool shortcuts, Clock::time_point& start) {
    ReferenceBattle::RunHooks hooks;
    hooks.frameDigests = false;
    hooks.setUp = [shortcuts](Battle& battle) { battle.SetRepeatShortcuts(shortcuts); };
    hooks.beforeFrame = [&start](const Battle&) { start = Clock::now(); };
    hooks.afterFrame = [this, &start](const Battle&) {
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    return hooks;
  }
  void Add(const ReferenceBattle::Outcome& out) {
    searches += out.pathSearches;
    fromMemory += out.pathSearchesFromMemory;
  }
  void Report(benchmark::State& state, const char* suffix) {
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double m : micros) sum += m;
    const size_t n = micros.size();
    const std::string s(suffix);
    state.counters["frame_mean_us" + s] = n ? sum / static_cast<double>(n) : 0.0;
    state.counters["frame_p99_us" + s] = n ? micros[std::min(n - 1, n * 99 / 100)] : 0.0;
    state.counters["frame_max_us" + s] = n ? micros.back() : 0.0;
    state.counters["searches" + s] = static_cast<double>(searches);
    state.counters["from_memory" + s] = static_cast<double>(fromMemory);
  }
};

template <class RunAll>
void TimeBoth(benchmark::State& state, RunAll runAll) {
  for (auto _ : state) {
    FrameTimes ours, plain;
    Clock::time_point start;
    runAll(ours.Hooks(true, start), ours);
    runAll(plain.Hooks(false, start), plain);
    ours.Report(state, "");
    plain.Report(state, "_baseline");
    state.counters["frames_timed"] = static_cast<double>(ours.micros.size());
  }
}

void BM_RandomBattles(benchmark::State& state) {
  TimeBoth(state, [](const ReferenceBattle::RunHooks& hooks, FrameTimes& times) {
    for (std::uint32_t seed : RandomBattle::Seeds()) times.Add(RandomBattle::Run(seed, hooks));
  });
}
BENCHMARK(BM_RandomBattles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReferenceBattleFrames(benchmark::State& state) {
  TimeBoth(state, [](const ReferenceBattle::RunHooks& hooks, FrameTimes& times) {
    for (int i = 0; i < 5; ++i) times.Add(ReferenceBattle::RunScripted(hooks));
  });
}
BENCHMARK(BM_ReferenceBattleFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
