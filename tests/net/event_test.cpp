/*
 * Checks the order, lifetime and threading rules of Event and its Raiser. Callbacks run in the
 * order they were subscribed, and each subscription has its own id for removal. Subscribers may
 * change the list while it is being raised, and such changes count from the next raise on.
 */
#include "net/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Sarnelle::Event;

TEST(EventTest, SubscribersRunInSubscriptionOrder) {
  Event<int> event;
  std::vector<int> calls;
  event.Subscribe([&](int v) { calls.push_back(10 + v); });
  event.Subscribe([&](int v) { calls.push_back(20 + v); });
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<int>{11, 21}));
}

TEST(EventTest, TheSameCallbackTwiceRunsTwiceAndUnsubscribingRemovesOne) {
  Event<> event;
  int calls = 0;
  auto callback = [&] { ++calls; };
  const auto first = event.Subscribe(callback);
  event.Subscribe(callback);
  event.Raise();
  EXPECT_EQ(calls, 2);
  // The id stands for one subscription, not for the callback, so the second copy stays and the
  // count goes from 2 to 3. Removing the same id again reports false.
  EXPECT_TRUE(event.Unsubscribe(first));
  EXPECT_FALSE(event.Unsubscribe(first));
  event.Raise();
  EXPECT_EQ(calls, 3);
}

TEST(EventTest, RaisingWithoutSubscribersDoesNothing) {
  Event<int> event;
  EXPECT_FALSE(event.HasSubscribers());
  event.Raise(1);
}

TEST(EventTest, ChangesDuringARaiseShowFromTheNextRaise) {
  Event<> event;
  std::vector<int> calls;
  Event<>::Id self = 0;
  self = event.Subscribe([&] {
    calls.push_back(1);
    // In the first raise 1 leaves and 3 joins, yet 2 still runs and 3 does not. The second raise
    // calls 2 and then 3.
    event.Unsubscribe(self);
    event.Subscribe([&] { calls.push_back(3); });
  });
  event.Subscribe([&] { calls.push_back(2); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  event.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2, 3}));
}

TEST(EventTest, ARaiserShowsEveryChangeFromTheNextRaise) {
  Event<int> event;
  // One Raiser serves all the raises below, so it has to notice every change to the list made
  // between them, including Clear.
  Event<int>::Raiser raiser(event);
  std::vector<std::pair<int, int>> calls;  // subscriber, value
  Event<int>::Id first = 0;
  first = event.Subscribe([&](int v) {
    calls.emplace_back(1, v);
    if (v == 1) event.Subscribe([&](int w) { calls.emplace_back(2, w); });
    if (v == 2) event.Unsubscribe(first);
  });
  int rewinds = 0;
  const auto raise = [&](int v) { raiser.RaiseEach([&] { ++rewinds; }, v); };
  raise(1);  // subscribes 2
  raise(2);  // unsubscribes 1
  raise(3);
  event.Clear();
  raise(4);
  event.Subscribe([&](int v) { calls.emplace_back(3, v); });
  raise(5);
  raise(6);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 5}, {3, 6}}));
  // The rewind runs once per subscriber call, not once per raise: 1 + 2 + 1 + 0 + 1 + 1 makes 6.
  EXPECT_EQ(rewinds, 6);
}

TEST(EventTest, AThrowingSubscriberDoesNotStopTheOthers) {
  Event<> event;
  int calls = 0;
  event.Subscribe([] { throw std::runtime_error("boom"); });
  event.Subscribe([&] { ++calls; });
  // Nothing here catches the exception, so Raise itself must keep it from reaching the caller.
  event.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, SubscribingFromManyThreadsLosesNoSubscriber) {
  Event<> event;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::thread raiser([&] {
    while (!stop) event.Raise();
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        const auto id = event.Subscribe([&] { ++calls; });
        // Every second subscription is taken back, so each of the four threads leaves 100 and 400
        // remain.
        if (i % 2 == 0) event.Unsubscribe(id);
      }
    });
  for (auto& th : threads) th.join();
  stop = true;
  raiser.join();
  EXPECT_EQ(event.Count(), 400u);
  // The raising thread has pushed the counter up by an unknown amount. It is joined by now, so one
  // more raise gives an exact number.
  calls = 0;
  event.Raise();
  EXPECT_EQ(calls, 400);
}

}  // namespace
