#pragma once
// Waiting on a condition while the test keeps the client running: frames,
// driver steps or nothing at all. A deadline, never a fixed count of sleeps.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Runs `step` until `done` holds, resting `pause` after each step; false once
// `timeout` of wall-clock time has gone by. `done` is asked before the first
// step, so nothing runs when it already holds.
inline bool StepUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds timeout,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (step) step();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace testsupport
