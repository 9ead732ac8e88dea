// The network's I/O thread logs while tests attach and detach log captures;
// this runs with the net tests under ThreadSanitizer, which reports any
// unlocked change of the logger's sinks.
#include "engine/log.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/dist_sink.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

TEST(LogCaptureTest, CapturesComeAndGoWhileAnotherThreadLogs) {
  // The console stays quiet: the writer logs without pause.
  std::vector<std::pair<spdlog::sink_ptr, spdlog::level::level_enum>> muted;
  for (const spdlog::sink_ptr& s : spdlog::default_logger()->sinks()) {
    if (std::dynamic_pointer_cast<spdlog::sinks::dist_sink_mt>(s)) continue;
    muted.emplace_back(s, s->level());
    s->set_level(spdlog::level::off);
  }
  std::atomic<int> written{0};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      Engine::Log::Info("from the writer {}", i);
      written.fetch_add(1);
    }
  });
  int captures = 0;
  while (written.load() < 20000) {
    Engine::LogCapture capture;
    ++captures;
    // A line begun after the capture was made reaches it.
    const int target = written.load() + 2;
    while (written.load() < target && written.load() < 20000) std::this_thread::yield();
    if (written.load() >= target) {
      EXPECT_TRUE(capture.Contains("from the writer"));
    }
  }
  writer.join();
  for (auto& [sink, level] : muted) sink->set_level(level);
  EXPECT_GT(captures, 1);
}
