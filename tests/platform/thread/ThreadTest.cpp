/*
 * Tests the threading helpers with real threads: the pool, the single thread, the manual reset
 * event and the main-thread dispatcher. Actions may come from any thread, and an exception in one
 * must reach the exception log without stopping what runs after it. The tests avoid sleeping: they
 * join, wait on an event or let a pool's destructor finish the queue before reading results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "platform/thread/MainThreadDispatcher.h"
#include "platform/thread/ManualResetEvent.h"
#include "platform/thread/Thread.h"
#include "platform/thread/ThreadPool.h"

using namespace crisp::platform;
using crisp::testing::LogCapture;

TEST(ThreadPoolTest, RunsEveryQueuedActionOnWorkersAndDrainsBeforeStopping) {
  std::atomic<int> ran{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;
  {
    // The counter, mutex and set are declared outside this scope, so they outlive the workers that
    // use them by reference.
    ThreadPool pool(4);
    EXPECT_EQ(pool.WorkerCount(), 4);
    for (int i = 0; i < 1000; ++i) {
      pool.Queue([&] {
        ++ran;
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
    }
  }  // the destructor runs what is queued, then joins
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  // An upper bound only: a few quick workers may take all the actions before the others get one.
  EXPECT_LE(threads.size(), 4u);
}

TEST(ThreadPoolTest, FailingActionIsLoggedAndTheWorkerCarriesOn) {
  LogCapture capture;
  std::atomic<int> ran{0};
  {
    // With a single worker, the second action can run only if that thread survived the first one's
    // exception.
    ThreadPool pool(1);
    pool.Queue([] { throw std::runtime_error("worker failure"); });
    pool.Queue([&] { ++ran; });
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(capture.Texts(LogType::Exception), (std::vector<std::string>{"std::runtime_error: worker failure"}));
}

TEST(ThreadPoolTest, SharedPoolRunsActionsQueuedFromActions) {
  ManualResetEvent done;
  // The inner action is queued from a worker. The event stays valid because the test does not
  // leave before it is set.
  ThreadPool::Shared().Queue([&] { ThreadPool::Shared().Queue([&] { done.Set(); }); });
  done.WaitOne();
  EXPECT_GE(ThreadPool::Shared().WorkerCount(), 2);
}

TEST(ThreadTest, StartJoinAndFailureGoesToTheExceptionLog) {
  LogCapture capture;
  std::atomic<bool> ran{false};
  Thread ok([&] { ran = true; });
  EXPECT_FALSE(ok.IsStarted());
  ok.Start();
  ok.Join();
  // Joining again a thread that has already finished must be harmless.
  ok.Join();
  EXPECT_TRUE(ran);
  Thread failing([] { throw std::logic_error("thread failure"); });
  failing.Start();
  failing.Join();
  EXPECT_EQ(capture.Texts(LogType::Exception), (std::vector<std::string>{"std::logic_error: thread failure"}));
  EXPECT_GE(Thread::ProcessorCount(), 1);
}

TEST(ManualResetEventTest, StaysSetUntilResetAndReleasesEveryWaiter) {
  ManualResetEvent gate;
  EXPECT_FALSE(gate.IsSet());
  std::atomic<int> passed{0};
  std::vector<std::thread> waiters;
  // A waiter may arrive before or after Set. Both pass, because the event stays set instead of
  // releasing one waiter and closing.
  for (int i = 0; i < 4; ++i) waiters.emplace_back([&] { gate.WaitOne(); ++passed; });
  gate.Set();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(passed, 4);
  gate.WaitOne();  // still set: returns at once
  gate.Reset();
  EXPECT_FALSE(gate.IsSet());
  ManualResetEvent initially(true);
  EXPECT_TRUE(initially.IsSet());
}

TEST(MainThreadDispatcherTest, RunsPostsFromAnyThreadInOrderOnTheDrainingThread) {
  MainThreadDispatcher dispatcher;
  std::vector<std::pair<int, int>> seen;  // (poster, sequence), touched only while draining
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < 100; ++i) dispatcher.Post([&seen, p, i] { seen.emplace_back(p, i); });
    });
  }
  // With all posters joined, nothing more can arrive and the pending count is exactly 4 * 100.
  for (auto& t : posters) t.join();
  EXPECT_EQ(dispatcher.Pending(), 400u);
  EXPECT_EQ(dispatcher.Drain(), 400);
  std::vector<int> next(4, 0);
  // Posts of different threads may interleave in any way, but each thread's own must keep their
  // order: next[p] holds the sequence number due from poster p.
  for (auto [p, i] : seen) EXPECT_EQ(i, next[p]++);
  EXPECT_EQ(dispatcher.Drain(), 0);
}

TEST(MainThreadDispatcherTest, PostsMadeWhileDrainingRunAtTheNextDrainAndFailuresAreLogged) {
  LogCapture capture;
  MainThreadDispatcher dispatcher;
  std::vector<int> order;
  dispatcher.Post([&] {
    order.push_back(1);
    dispatcher.Post([&] { order.push_back(3); });
    EXPECT_EQ(dispatcher.Drain(), 0);  // nested drain does nothing
  });
  dispatcher.Post([] { throw std::runtime_error("posted failure"); });
  dispatcher.Post([&] { order.push_back(2); });
  // The failing action counts as run and does not hold back the one behind it. The post made
  // during the drain is left over, so the next drain returns 1.
  EXPECT_EQ(dispatcher.Drain(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(dispatcher.Drain(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(capture.Texts(LogType::Exception), (std::vector<std::string>{"std::runtime_error: posted failure"}));
}

TEST(MainThreadDispatcherTest, SteadyStateDrainAllocatesNothing) {
  MainThreadDispatcher dispatcher;
  int ran = 0;
  auto frame = [&] {
    for (int i = 0; i < 16; ++i) dispatcher.Post([&ran] { ++ran; });
    return dispatcher.Drain();
  };
  frame();
  frame();  // both buffers have grown
  // These posts come before the counter exists, so only the drain is measured.
  for (int i = 0; i < 16; ++i) dispatcher.Post([&ran] { ++ran; });
  crisp::testing::AllocationCounter counter;
  EXPECT_EQ(dispatcher.Drain(), 16);
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(MainThreadDispatcherTest, KnowsTheMainThread) {
  MainThreadDispatcher dispatcher;
  EXPECT_TRUE(dispatcher.IsMainThread());
  bool onWorker = true;
  // Joining in the same statement makes the worker's write visible before the check. The flag
  // starts as true, so the test passes only if the worker really changed it.
  std::thread([&] { onWorker = dispatcher.IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}
