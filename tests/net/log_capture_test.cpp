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
  // The writer logs until the captures are done, so that however fast either side
  // runs, every capture comes and goes while lines are being written.
  std::atomic<int> written{0};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; !done.load(); ++i) {
      Engine::Log::Info("from the writer {}", i);
      written.fetch_add(1);
    }
  });
  for (int captures = 0; captures < 200; ++captures) {
    Engine::LogCapture capture;
    // A line begun after the capture was made reaches it.
    const int target = written.load() + 2;
    while (written.load() < target) std::this_thread::yield();
    EXPECT_TRUE(capture.Contains("from the writer"));
  }
  done = true;
  writer.join();
  for (auto& [sink, level] : muted) sink->set_level(level);
}
