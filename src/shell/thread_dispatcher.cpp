#include "shell/thread_dispatcher.h"

#include <exception>
#include <utility>

#include "engine/app.h"
#include "engine/log.h"

namespace {

std::unique_ptr<ThreadDispatcher>& Global() {
  static std::unique_ptr<ThreadDispatcher> global;
  return global;
}

// The dispatcher whose items this thread is running right now, if any. An
// item that queues more work puts it straight into the frame's batch.
thread_local ThreadDispatcher* tls_draining = nullptr;

}  // namespace

ThreadDispatcher::~ThreadDispatcher() {
  // The pump refers to this dispatcher: it must not run once it is gone.
  if (Engine::Object* pump = pump_.get()) pump->Destroy();
}

ThreadDispatcher& ThreadDispatcher::Initialize() {
  auto& global = Global();
  if (!global) global = std::make_unique<ThreadDispatcher>();
  return *global;
}

// Runs the dispatcher in the App's frame; lives across scene changes.
class ThreadDispatcher::Pump final : public Engine::Object {
 public:
  explicit Pump(ThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  void Update() override { dispatcher_.Update(); }

 private:
  ThreadDispatcher& dispatcher_;
};

ThreadDispatcher& ThreadDispatcher::Initialize(Engine::App& app) {
  ThreadDispatcher& dispatcher = Initialize();
  Engine::Object* pump = dispatcher.pump_.get();
  if (!pump || pump->destroyed() || &pump->app() != &app) {
    auto& made = app.Create<Pump>("ThreadDispatcher", dispatcher);
    made.KeepAcrossScenes();
    dispatcher.pump_ = Engine::Handle<Engine::Object>(&made);
  }
  return dispatcher;
}

Engine::App* ThreadDispatcher::app() const {
  Engine::Object* pump = pump_.get();
  return pump && !pump->destroyed() ? &pump->app() : nullptr;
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

void ThreadDispatcher::EnqueueRoutine(Engine::Routine routine) {
  if (!routine.valid()) return;
  // Routines move only; the queue's items are copyable functions.
  auto shared = std::make_shared<Engine::Routine>(std::move(routine));
  Add([this, shared] {
    Engine::Object* pump = pump_.get();
    if (!pump || pump->destroyed()) {
      Engine::Log::Error("main-thread routine dropped: the dispatcher runs in no App");
      return;
    }
    pump->app().StartRoutine(std::move(*shared), pump);
  });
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
    Engine::Log::Error("main-thread item failed: {}", e.what());
  } catch (...) {
    Engine::Log::Error("main-thread item failed with an unknown exception");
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
}

std::size_t ThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + (tls_draining == this ? draining_.size() : 0);
}
