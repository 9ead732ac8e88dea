#pragma once
// Sarnelle::Threading: the queue that carries work from network threads to the
// main thread. Any thread may queue; the main thread runs the queue once per
// frame (Threading::UpdateMain from the frame loop), in queue order. The lock
// is held only to append and to take the queue, never while actions run, so an
// action may queue more work; that work runs in the next frame.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Sarnelle {

class Threading {
 public:
  using Action = std::function<void()>;

  Threading() = default;
  Threading(const Threading&) = delete;
  Threading& operator=(const Threading&) = delete;

  // The queue of the game's main thread; lives as long as the program.
  static Threading& Main();
  static void ExecuteOnMainThread(Action action) { Main().Post(std::move(action)); }
  static void UpdateMain() { Main().RunPending(); }

  // Any thread. An empty action is logged and dropped.
  void Post(Action action);
  // Main thread. Runs what was queued before the call; an action that throws
  // is logged and the rest of the batch still runs. Returns how many ran.
  std::size_t RunPending();

 private:
  std::mutex mutex_;
  std::vector<Action> executeOnMainThread_;
  std::vector<Action> executeCopiedOnMainThread_;
  std::atomic<bool> actionToExecuteOnMainThread_{false};
};

}  // namespace Sarnelle
