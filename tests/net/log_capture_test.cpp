// The network's I/O thread logs while tests attach and detach log captures;
// this runs with the net tests under ThreadSanitizer, which reports any
// unlocked change of the logger's sinks.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(LogCaptureTest, CapturesComeAndGoWhileAnotherThreadLogs) {
  std::atomic<bool> stop{false};
  std::atomic<int> written{0}, wanted{0};
  std::thread writer([&] {
    while (!stop.load()) {
      if (written.load() >= wanted.load()) {
        std::this_thread::yield();
        continue;
      }
      Engine::Log::Info("from the writer {}", written.load());
      written.fetch_add(1);
    }
  });
  for (int i = 0; i < 200; ++i) {
    Engine::LogCapture capture;
    wanted.store(written.load() + 2);
    while (written.load() < wanted.load()) std::this_thread::yield();
    // A line written after the capture was made has reached it.
    EXPECT_TRUE(capture.Contains("from the writer"));
  }
  stop.store(true);
  writer.join();
}
