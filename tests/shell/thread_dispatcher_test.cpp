#include "shell/thread_dispatcher.h"

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/test_driver.h"

namespace {

TEST(ThreadDispatcher, RunsItemsFromSeveralThreadsOnTheMainThreadInOrder) {
  ThreadDispatcher dispatcher;
  const auto mainThread = std::this_thread::get_id();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;

  std::vector<std::pair<int, int>> ran;  // (thread, sequence), main thread only
  bool allOnMain = true;
  // A start gate: the producers spin until all four are up, so their 2000 items really contend for
  // the queue.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++ready;
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        // t and i are copied because the item may run after the loop has moved on.
        dispatcher.Enqueue([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          ran.emplace_back(t, i);
        });
      }
    });
  }
  while (ready < kThreads) std::this_thread::yield();
  go = true;
  // Drain while the producers are still running, as frames would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The deadline turns a lost item into a failed size check below instead of a hang.
  while (ran.size() < static_cast<std::size_t>(kThreads * kPerThread) && std::chrono::steady_clock::now() < deadline) {
    dispatcher.Update();
    std::this_thread::yield();
  }
  for (auto& th : threads) th.join();
  // With the producers joined nothing more can arrive, so this pass takes whatever is left.
  dispatcher.Update();

  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_TRUE(allOnMain);
  // Order is only promised within one thread, so each has its own counter, starting at 0. If
  // thread 2 gave 0, 1, 3, the 3 would fail against 2 and the counter would go on from 4.
  std::map<int, int> next;
  for (auto [t, i] : ran) {
    EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
    next[t] = i + 1;
  }
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

TEST(ThreadDispatcher, ThrowingItemIsLoggedAndTheRestStillRun) {
  Engine::LogCapture log;
  ThreadDispatcher dispatcher;
  std::vector<int> ran;
  dispatcher.Enqueue([&] { ran.push_back(1); });
  dispatcher.Enqueue([] { throw std::runtime_error("socket gone"); });
  // An int is no std::exception, so it has no message to log and needs a catch-all.
  dispatcher.Enqueue([] { throw 42; });
  dispatcher.Enqueue([&] { ran.push_back(2); });
  dispatcher.Update();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("socket gone"));
  EXPECT_TRUE(log.Contains("unknown exception"));
}

TEST(ThreadDispatcher, ItemQueuedByARunningItemRunsInTheSameFrame) {
  ThreadDispatcher dispatcher;
  std::vector<std::string> ran;
  // "inner" joins the back of the queue, behind "second", which was already waiting.
  dispatcher.Enqueue([&] {
    ran.push_back("outer");
    dispatcher.Enqueue([&] { ran.push_back("inner"); });
  });
  dispatcher.Enqueue([&] { ran.push_back("second"); });
  dispatcher.Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "second", "inner"}));
}

TEST(ThreadDispatcher, ItemQueuedByAnotherThreadDuringTheDrainWaitsForTheNextFrame) {
  ThreadDispatcher dispatcher;
  std::vector<int> ran;
  // The join means 2 is queued before this item returns, yet Update leaves it pending. If items
  // ran under the queue's lock, the join would never return.
  dispatcher.Enqueue([&] {
    ran.push_back(1);
    // Runs outside the lock: another thread can add meanwhile without waiting.
    std::thread([&] { dispatcher.Enqueue([&] { ran.push_back(2); }); }).join();
  });
  dispatcher.Update();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  EXPECT_EQ(dispatcher.Pending(), 1u);
  dispatcher.Update();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(ThreadDispatcher, EnqueueAsyncCompletesAfterTheActionOrCarriesItsException) {
  ThreadDispatcher dispatcher;
  bool ran = false;
  std::future<bool> ok;
  std::future<bool> bad;
  std::thread([&] {
    ok = dispatcher.EnqueueAsync([&] { ran = true; });
    bad = dispatcher.EnqueueAsync([] { throw std::runtime_error("no"); });
  }).join();
  // A zero wait only polls: nothing completes before Update.
  EXPECT_EQ(ok.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  dispatcher.Update();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ok.get());
  EXPECT_THROW(bad.get(), std::runtime_error);
}

TEST(ThreadDispatcher, RunsInTheAppsFramesAcrossScenesAndStartsRoutines) {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(backend, services);
  Engine::TestDriver driver(app, backend);
  app.AddScene("a", nullptr);
  app.AddScene("b", nullptr);
  app.LoadScene(0);
  driver.Step();

  ThreadDispatcher& dispatcher = ThreadDispatcher::Initialize(app);
  EXPECT_EQ(&ThreadDispatcher::Initialize(app), &dispatcher);
  EXPECT_EQ(dispatcher.app(), &app);
  int ran = 0;
  std::thread([&] { dispatcher.Enqueue([&] { ++ran; }); }).join();
  driver.Step();
  EXPECT_EQ(ran, 1);

  app.LoadScene(1);
  driver.Step();
  EXPECT_NE(app.FindObject<Engine::Object>(), nullptr);
  std::thread([&] { dispatcher.Enqueue([&] { ++ran; }); }).join();
  driver.Step();
  EXPECT_EQ(ran, 2);

  int steps = 0;
  // The counter is a parameter because a coroutine's frame keeps its parameters, while captures
  // stay in the lambda object.
  auto routine = [](int& counter) -> Engine::Routine {
    ++counter;
    co_await Engine::NextFrame{};
    ++counter;
  };
  std::thread([&] { dispatcher.EnqueueRoutine(routine(steps)); }).join();
  // Calling the routine on the worker ran none of its body; each Step below takes it one stretch
  // further.
  EXPECT_EQ(steps, 0);
  driver.Step();
  EXPECT_EQ(steps, 1);
  driver.Step();
  EXPECT_EQ(steps, 2);
  // Must come before the local app is destroyed, as the shared dispatcher is bound to it.
  ThreadDispatcher::Shutdown();
  driver.Step();  // the pump is gone with its dispatcher
}

TEST(ThreadDispatcher, RoutineWithoutAnAppIsDropped) {
  Engine::LogCapture log;
  // Built directly, so it has no app to start a routine on.
  ThreadDispatcher dispatcher;
  bool ran = false;
  auto routine = [](bool& flag) -> Engine::Routine {
    flag = true;
    co_return;
  };
  dispatcher.EnqueueRoutine(routine(ran));
  dispatcher.Update();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains("routine dropped"));
}

TEST(ThreadDispatcher, ApplicationInstanceIsCreatedOnce) {
  // Clears any instance an earlier test left, so the test holds in any order.
  ThreadDispatcher::Shutdown();
  EXPECT_EQ(ThreadDispatcher::instance(), nullptr);
  ThreadDispatcher& a = ThreadDispatcher::Initialize();
  EXPECT_EQ(&ThreadDispatcher::Initialize(), &a);
  EXPECT_EQ(ThreadDispatcher::instance(), &a);
  ThreadDispatcher::Shutdown();
  EXPECT_EQ(ThreadDispatcher::instance(), nullptr);
}

}  // namespace
