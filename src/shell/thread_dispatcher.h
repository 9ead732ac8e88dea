#pragma once
// Hands work from any thread to the main thread. Network threads report
// disconnects and background tasks hand back results through Enqueue; the
// main thread runs the queue once per frame in Update.
//
// Threads: Enqueue and EnqueueAsync from any thread (they hold the lock only
// while adding). Update, Initialize and Shutdown on the main thread only.
// Items run outside the lock, so a slow item never blocks a network thread.
// Work queued by another thread while a frame's items run waits for the next
// frame; work queued by a running item runs in the same frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

class ThreadDispatcher {
 public:
  using Action = std::function<void()>;
  // A routine over several frames: called once per frame from the frame it
  // starts until it returns false.
  using Routine = std::function<bool()>;

  ThreadDispatcher() = default;
  ~ThreadDispatcher();
  ThreadDispatcher(const ThreadDispatcher&) = delete;
  ThreadDispatcher& operator=(const ThreadDispatcher&) = delete;

  // Creates the application's dispatcher when none exists; it lives until
  // Shutdown and so survives scene changes.
  static ThreadDispatcher& Initialize();
  // The application's dispatcher, or nullptr before Initialize.
  static ThreadDispatcher* instance();
  // Drops the application's dispatcher and anything still queued.
  static void Shutdown();

  void Enqueue(Action action);
  // The routine starts on the main thread when its item runs and steps once
  // per frame from then on (its first step in that same frame).
  void EnqueueRoutine(Routine routine);
  // Completes with true once `action` has run on the main thread, or carries
  // what it threw. A dispatcher destroyed first breaks the promise.
  std::future<bool> EnqueueAsync(Action action);

  // Main thread, once per frame: runs every queued item, oldest first, then
  // advances the running routines one step. A throwing item is logged and the
  // rest still run.
  void Update();

  // Items queued and not yet run (from any thread; the frame's own batch
  // counts only on the thread running it).
  std::size_t Pending() const;
  // Routines started and not yet finished (main thread).
  std::size_t RunningRoutines() const { return routines_.size(); }

 private:
  void Add(Action action);
  static void RunLogged(const Action& action);

  mutable std::mutex mutex_;
  std::deque<Action> queue_;     // guarded by mutex_
  std::deque<Action> draining_;  // main thread only: the frame's items
  std::deque<Routine> routines_; // main thread only
};
