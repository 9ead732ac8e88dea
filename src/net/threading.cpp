/*
 * Hands queued actions from any thread to the one that drains them: Post appends under the lock
 * and raises an atomic flag, and RunPending swaps the batch out and runs it unlocked.
 */
#include "net/threading.h"

#include <spdlog/spdlog.h>

#include <exception>

namespace Sarnelle {

Threading& Threading::Main() {
  static Threading queue;
  return queue;
}

void Threading::Post(Action action) {
  if (!action) {
    spdlog::warn("No action to execute on main thread!");
    return;
  }
  std::lock_guard lock(mutex_);
  executeOnMainThread_.push_back(std::move(action));
  actionToExecuteOnMainThread_.store(true, std::memory_order_release);
}

std::size_t Threading::RunPending() {
  if (!actionToExecuteOnMainThread_.load(std::memory_order_acquire)) return 0;
  executeCopiedOnMainThread_.clear();
  {
    std::lock_guard lock(mutex_);
    executeCopiedOnMainThread_.swap(executeOnMainThread_);
    // The flag falls under the same lock as the swap; cleared after unlocking, it could wipe out
    // the mark of a Post in between and leave that action waiting.
    actionToExecuteOnMainThread_.store(false, std::memory_order_relaxed);
  }
  for (Action& action : executeCopiedOnMainThread_) {
    try {
      action();
    } catch (const std::exception& e) {
      spdlog::error("An action on the main thread failed: {}", e.what());
    } catch (...) {
      spdlog::error("An action on the main thread failed with an unknown exception");
    }
  }
  const std::size_t ran = executeCopiedOnMainThread_.size();
  executeCopiedOnMainThread_.clear();
  return ran;
}

}  // namespace Sarnelle
