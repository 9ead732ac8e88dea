#pragma once
// What the drawing benchmarks share: the SDL backend at a screen's size
// (offscreen, or in a window when there is a display), the process kept on
// the core it runs on, and the figures of a run of frame times.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/sdl/sdl_backend.h"

namespace Bench {

inline std::unique_ptr<Engine::SdlBackend> SdlScreen(bool window = false, int width = 1280, int height = 720) {
  Engine::SdlOptions options;
  options.offscreen = !window;
  options.width = width;
  options.height = height;
  options.audio = false;
  return Engine::SdlBackend::Create(options);
}

// The same, or nullptr once the benchmark is marked skipped.
inline std::unique_ptr<Engine::SdlBackend> ScreenOrSkip(benchmark::State& state, bool window = false, int width = 1280,
                                                        int height = 720) {
  auto screen = SdlScreen(window, width, height);
  if (!screen) state.SkipWithError("no SDL backend");
  return screen;
}

// One core, as a player's game gets when the machine is busy: no help from
// threads the renderer might spread over others.
inline void KeepOnOneCore() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<int>(sched_getcpu()), &one);
  sched_setaffinity(0, sizeof one, &one);
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// frame_p50_ms, frame_p99_ms and frame_max_ms, with a prefix for a second run in one benchmark.
inline void ReportFrameTimes(benchmark::State& state, const std::vector<double>& ms, const std::string& prefix = "") {
  state.counters[prefix + "frame_p50_ms"] = Percentile(ms, 0.50);
  state.counters[prefix + "frame_p99_ms"] = Percentile(ms, 0.99);
  state.counters[prefix + "frame_max_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
}

}  // namespace Bench
