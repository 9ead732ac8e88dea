#pragma once
// Hands work from any thread to the main thread. Network threads report
// disconnects and background tasks hand back results through Enqueue; the
// main thread runs the queue once per frame in Update.
//
// Threads: Enqueue and EnqueueAsync from any thread (they hold the lock only
// while adding). Update, Initialize and Shutdown on the main thread only;
// Initialize before any other thread starts and Shutdown after they stop,
// since those threads reach the dispatcher through instance().
// Items run outside the lock, so a slow item never blocks a network thread.
// Work queued by another thread while a frame's items run waits for the next
// frame; work queued by a running item runs in the same frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "engine/handle.h"
#include "engine/routine.h"

namespace Engine {
class App;
class Object;
}  // namespace Engine

class ThreadDispatcher {
 public:
  using Action = std::function<void()>;

  ThreadDispatcher() = default;
  ~ThreadDispatcher();
  ThreadDispatcher(const ThreadDispatcher&) = delete;
  ThreadDispatcher& operator=(const ThreadDispatcher&) = delete;

  // Creates the application's dispatcher when none exists; it lives until
  // Shutdown and so survives scene changes.
  static ThreadDispatcher& Initialize();
  // The same, and runs it every frame of `app` from an object
  // "ThreadDispatcher" kept across scenes (made once per App).
  static ThreadDispatcher& Initialize(Engine::App& app);
  // The application's dispatcher, or nullptr before Initialize.
  static ThreadDispatcher* instance();
  // Drops the application's dispatcher and anything still queued.
  static void Shutdown();

  void Enqueue(Action action);
  // The routine starts on the main thread when its item runs, owned by the
  // dispatcher's object; without an App it is logged and dropped.
  void EnqueueRoutine(Engine::Routine routine);
  // Completes with true once `action` has run on the main thread, or carries
  // what it threw. A dispatcher destroyed first breaks the promise.
  std::future<bool> EnqueueAsync(Action action);

  // Main thread, once per frame: runs every queued item, oldest first. A
  // throwing item is logged and the rest still run.
  void Update();

  // Items queued and not yet run (from any thread; the frame's own batch
  // counts only on the thread running it).
  std::size_t Pending() const;
  // The App whose frames run this dispatcher, or null.
  Engine::App* app() const;

 private:
  void Add(Action action);
  static void RunLogged(const Action& action);

  mutable std::mutex mutex_;
  std::deque<Action> queue_;     // guarded by mutex_
  std::deque<Action> draining_;  // main thread only: the frame's items
  class Pump;
  Engine::Handle<Engine::Object> pump_;  // main thread only
};
