#include "shell/thread_dispatcher.h"

#include <exception>
#include <utility>

#include <spdlog/spdlog.h>

namespace {

std::unique_ptr<ThreadDispatcher>& Global() {
  static std::unique_ptr<ThreadDispatcher> global;
  return global;
}

// The dispatcher whose items this thread is running right now, if any. An
// item that queues more work puts it straight into the frame's batch.
thread_local ThreadDispatcher* tls_draining = nullptr;

}  // namespace

ThreadDispatcher::~ThreadDispatcher() = default;

ThreadDispatcher& ThreadDispatcher::Initialize() {
  auto& global = Global();
  if (!global) global = std::make_unique<ThreadDispatcher>();
  return *global;
}

ThreadDispatcher* ThreadDispatcher::instance() { return Global().get(); }

void ThreadDispatcher::Shutdown() { Global().reset(); }

void ThreadDispatcher::Add(Action action) {
  if (!action) return;
  if (tls_draining == this) {
    draining_.push_back(std::move(action));
    return;
  }
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

void ThreadDispatcher::Enqueue(Action action) { Add(std::move(action)); }

void ThreadDispatcher::EnqueueRoutine(Routine routine) {
  if (!routine) return;
  Add([this, routine = std::move(routine)]() mutable { routines_.push_back(std::move(routine)); });
}

std::future<bool> ThreadDispatcher::EnqueueAsync(Action action) {
  auto promise = std::make_shared<std::promise<bool>>();
  auto future = promise->get_future();
  if (!action) {
    promise->set_value(true);
    return future;
  }
  Add([promise, action = std::move(action)] {
    try {
      action();
      promise->set_value(true);
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future;
}

void ThreadDispatcher::RunLogged(const Action& action) {
  try {
    action();
  } catch (const std::exception& e) {
    spdlog::error("main-thread item failed: {}", e.what());
  } catch (...) {
    spdlog::error("main-thread item failed with an unknown exception");
  }
}

void ThreadDispatcher::Update() {
  {
    std::lock_guard lock(mutex_);
    // Items an earlier frame left (none unless Update re-entered) go first.
    for (auto& item : queue_) draining_.push_back(std::move(item));
    queue_.clear();
  }
  ThreadDispatcher* const outer = tls_draining;
  tls_draining = this;
  while (!draining_.empty()) {
    Action item = std::move(draining_.front());
    draining_.pop_front();
    RunLogged(item);
  }
  tls_draining = outer;

  // Routines step after the queue so a routine started this frame takes its
  // first step now, as a one-frame item would.
  for (std::size_t i = 0, n = routines_.size(); i < n && !routines_.empty();) {
    bool more = false;
    try {
      more = routines_[i]();
    } catch (const std::exception& e) {
      spdlog::error("main-thread routine failed: {}", e.what());
    } catch (...) {
      spdlog::error("main-thread routine failed with an unknown exception");
    }
    if (more) {
      ++i;
    } else {
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
      --n;
    }
  }
}

std::size_t ThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + (tls_draining == this ? draining_.size() : 0);
}
