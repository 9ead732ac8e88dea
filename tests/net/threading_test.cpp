/*
 * Checks a queue of actions that many threads may fill and one thread empties. RunPending runs
 * what was queued when it was called and returns how many actions it took, including those that
 * threw.
 */
#include "net/threading.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Sarnelle::Threading;

TEST(ThreadingTest, RunsQueuedActionsInOrderAndOnlyOnce) {
  Threading queue;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) queue.Post([&, i] { ran.push_back(i); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(queue.RunPending(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(queue.RunPending(), 0u);
  EXPECT_EQ(ran.size(), 3u);
}

TEST(ThreadingTest, AFailingActionDoesNotStopTheBatch) {
  Threading queue;
  std::vector<int> ran;
  queue.Post([&] { ran.push_back(1); });
  queue.Post([] { throw std::runtime_error("boom"); });
  // Not a std::exception, so a handler for that type alone would let it escape.
  queue.Post([] { throw 5; });
  queue.Post([&] { ran.push_back(3); });
  EXPECT_EQ(queue.RunPending(), 4u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(ThreadingTest, ActionsQueuedWhileABatchRunsWaitForTheNextUpdate) {
  Threading queue;
  std::vector<int> ran;
  queue.Post([&] {
    ran.push_back(1);
    // Runs in the next batch; otherwise an action that posts itself again would keep RunPending
    // from returning.
    queue.Post([&] { ran.push_back(2); });
  });
  queue.RunPending();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  queue.RunPending();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(ThreadingTest, EmptyActionsAreDropped) {
  Threading queue;
  queue.Post(Threading::Action{});
  EXPECT_EQ(queue.RunPending(), 0u);
}

// Order is promised only among actions of one thread. They run on this thread inside RunPending,
// so seen needs no lock.
TEST(ThreadingTest, ActionsFromManyThreadsAllRunInPerThreadOrder) {
  Threading queue;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) queue.Post([&, t, i] { seen[t].push_back(i); });
    });
  // Drains while the threads still post, until all 4 * 500 = 2000 actions have run.
  std::size_t total = 0;
  while (total < kThreads * kEach) total += queue.RunPending();
  for (auto& th : threads) th.join();
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
  }
}

}  // namespace
