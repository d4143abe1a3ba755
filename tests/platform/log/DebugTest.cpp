/*
 * Logs through Debug and checks what subscribed handlers and the console sink receive. A message
 * goes to the handlers on the thread that logs it, as text, stack trace and level, and LogCapture
 * collects these where a test compares whole messages. Further tests cover unsubscribing twice,
 * from inside a handler, and while a call runs on another thread. Tests that switch the console
 * off switch it on again, because the setting belongs to Debug and not to the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/LogCapture.h"
#include "platform/log/Debug.h"
#include "platform/thread/ManualResetEvent.h"

using crisp::platform::Debug;
using crisp::platform::LogType;
using crisp::platform::LogTypeName;
using crisp::testing::LogCapture;

TEST(LogTypeTest, NamesAndWhichLevelsCarryAStackTrace) {
  struct Case {
    LogType type;
    const char* name;
    bool stack;
  };
  for (const Case& c : {Case{LogType::Error, "Error", true}, Case{LogType::Assert, "Assert", true},
                        Case{LogType::Warning, "Warning", false}, Case{LogType::Log, "Log", false},
                        Case{LogType::Exception, "Exception", true}}) {
    EXPECT_EQ(LogTypeName(c.type), c.name);
    EXPECT_EQ(crisp::platform::LogTypeHasStackTrace(c.type), c.stack) << c.name;
  }
}

TEST(DebugTest, EventDeliversTextLevelAndStackTraceOnlyForErrorsAssertsAndExceptions) {
  LogCapture capture;
  Debug::Log("plain <color=red>markup</color>");
  Debug::LogWarning("careful");
  Debug::LogError("broken");
  Debug::LogAssertion("expected");
  Debug::LogExceptionMessage("failed");
  auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0].text, "plain <color=red>markup</color>");
  EXPECT_EQ(messages[0].type, LogType::Log);
  EXPECT_EQ(messages[1].type, LogType::Warning);
  EXPECT_EQ(messages[2].type, LogType::Error);
  EXPECT_EQ(messages[3].type, LogType::Assert);
  EXPECT_EQ(messages[4].type, LogType::Exception);
  EXPECT_TRUE(messages[0].stackTrace.empty());
  EXPECT_TRUE(messages[1].stackTrace.empty());
  // Indices 2 to 4 are the error, the assertion and the exception, the three levels that carry a
  // trace.
  for (int i = 2; i < 5; ++i) {
    // The trace starts at the caller: the test program, not the log's own frames.
    EXPECT_NE(messages[i].stackTrace.find("test_platform_log"), std::string::npos) << messages[i].stackTrace;
    EXPECT_EQ(messages[i].stackTrace.find("crisp::platform::Debug::"), std::string::npos) << messages[i].stackTrace;
  }
}

TEST(DebugTest, ExceptionLogNamesTheFailureTypeAndMessage) {
  LogCapture capture;
  try {
    throw std::out_of_range("index 7");
  } catch (const std::exception& e) {
    // The static type here is std::exception, so the logged name has to come from the dynamic
    // type, std::out_of_range.
    Debug::LogException(e);
  }
  Debug::LogException(std::make_exception_ptr(std::runtime_error("boom")));
  // A thrown int is no std::exception and has no message to read, so a fixed text stands for it.
  Debug::LogException(std::make_exception_ptr(42));
  EXPECT_EQ(capture.Texts(LogType::Exception),
            (std::vector<std::string>{"std::out_of_range: index 7", "std::runtime_error: boom", "unknown exception"}));
}

TEST(DebugTest, HandlerRunsOnTheLoggingThread) {
  std::thread::id seen;
  auto sub = Debug::SubscribeLogMessage([&](std::string_view, std::string_view, LogType) {
    seen = std::this_thread::get_id();
  });
  Debug::SetConsoleEnabled(false);
  std::thread::id worker;
  std::thread t([&] {
    worker = std::this_thread::get_id();
    Debug::Log("from worker");
  });
  // The join orders the worker's writes before the reads below, which is why seen and worker need
  // no lock.
  t.join();
  Debug::UnsubscribeLogMessage(sub);
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(seen, worker);
}

TEST(DebugTest, UnsubscribedHandlerHearsNothingMoreAndOthersKeepHearing) {
  // Subscribed for the whole test, while the counting handler is removed between the two messages.
  LogCapture outer;
  int calls = 0;
  auto sub = Debug::SubscribeLogMessage([&](std::string_view, std::string_view, LogType) { ++calls; });
  Debug::Log("one");
  Debug::UnsubscribeLogMessage(sub);
  Debug::UnsubscribeLogMessage(sub);  // a second time is harmless
  Debug::Log("two");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"one", "two"}));
}

TEST(DebugTest, HandlerMayUnsubscribeItselfAndItsOwnLoggingIsNotRedelivered) {
  LogCapture capture;
  // Captured by reference, because the id exists only after SubscribeLogMessage has returned, when
  // the handler is already built.
  crisp::platform::LogSubscription self = 0;
  int calls = 0;
  self = Debug::SubscribeLogMessage([&](std::string_view text, std::string_view, LogType) {
    ++calls;
    Debug::Log(std::string("echo of ") + std::string(text));  // would recurse without the guard
    Debug::UnsubscribeLogMessage(self);
  });
  Debug::Log("first");
  Debug::Log("second");
  // "first" calls the handler once; its nested "echo of first" reaches nobody, not even the
  // capture. The handler has then removed itself, so "second" reaches the capture alone.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"first", "second"}));
}

TEST(DebugTest, FailingHandlerDoesNotStopLaterHandlers) {
  // Subscribed before the capture, so that the failure happens ahead of the handler that still has
  // to be called.
  auto sub = Debug::SubscribeLogMessage([](std::string_view, std::string_view, LogType) {
    throw std::runtime_error("handler failure");
  });
  LogCapture capture;
  Debug::Log("still delivered");
  Debug::UnsubscribeLogMessage(sub);
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"still delivered"}));
}

TEST(DebugTest, UnsubscribeWaitsForACallInFlightOnAnotherThread) {
  // The first event tells that the handler is running, the second holds it there until the test
  // lets it go.
  crisp::platform::ManualResetEvent entered, release;
  std::atomic<bool> finished{false};
  auto sub = Debug::SubscribeLogMessage([&](std::string_view, std::string_view, LogType) {
    entered.Set();
    release.WaitOne();
    // Set as the last step of the handler, so it is true only once the call is practically over.
    finished = true;
  });
  Debug::SetConsoleEnabled(false);
  std::thread logger([] { Debug::Log("slow"); });
  entered.WaitOne();
  std::atomic<bool> finishedWhenUnsubscribed{false};
  // Unsubscribing blocks while the handler runs, so it needs a thread of its own; called here
  // before the release, it would wait forever.
  std::thread unsubscriber([&] {
    Debug::UnsubscribeLogMessage(sub);
    // Read right after the unsubscribe returns: false here would mean that it did not wait for the
    // running call.
    finishedWhenUnsubscribed = finished.load();
  });
  // Has to come before both joins, since neither thread can end while the handler is held.
  release.Set();
  unsubscriber.join();
  logger.join();
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(finishedWhenUnsubscribed);
}

TEST(DebugTest, ConcurrentLoggingLosesNoMessage) {
  LogCapture capture;
  constexpr int kThreads = 8, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, as the loop goes on changing its variable while the
    // threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) Debug::Log("t" + std::to_string(t) + "-" + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  auto texts = capture.Texts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const auto& text : texts) {
    // For "t3-17", stoi reads "3-17" up to the dash and gives 3; the part after the dash gives 17.
    int t = std::stoi(text.substr(1));
    int i = std::stoi(text.substr(text.find('-') + 1));
    // Threads may interleave freely, but next[t] holds the number due from thread t, so a gap, a
    // repeat or a swap within one thread fails.
    EXPECT_EQ(i, next[t]++) << "messages of one thread arrive in order";
  }
}

TEST(DebugTest, ConsoleSinkWritesLevelAndTextAndCanBeSwitchedOff) {
  ::testing::internal::CaptureStderr();
  Debug::Log("visible");
  Debug::LogWarning("careful");
  Debug::SetConsoleEnabled(false);
  Debug::Log("hidden");
  Debug::SetConsoleEnabled(true);
  // A plain log line has no level in front, a warning does, and "hidden" must be missing.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "visible\nWarning: careful\n");
}
