/*
 * Checks the text and level of the messages that Log sends out, mostly by reading them back
 * through a LogCapture that is alive during the calls. Log turns its arguments into text one after
 * another in a builder that belongs to the calling thread, then emits the whole as one message.
 * The first tests fix the text forms; the later ones strain the shared builder with nested calls,
 * parallel threads and repeated use without allocation.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Library/Core/Log.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"

using crisp::Log;
using crisp::platform::LogType;
using crisp::testing::LoggedMessage;
using crisp::testing::LogCapture;

namespace {

struct Named {
  std::string ToString() const { return "Named!"; }
};

// Starts a second message on the same thread while the outer one is half built.
struct LogsWhileFormatted {
  std::string ToString() const {
    Log::Info("inner", 2);
    return "outer-value";
  }
};

// Has no ToString, so it is logged as its number: Blue gives 3.
enum class Color { Red = 0, Blue = 3 };

}  // namespace

TEST(LogTest, EachValueIsFollowedByOneSpaceAtTheLevelOfTheFunction) {
  LogCapture capture;
  // A call without values still emits a message, with empty text.
  Log::Info();
  Log::Warn("a", 1);
  Log::Error("broken", std::string("state"), 'x');
  Log::Debug("debug", true, false);
  auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].text, "");
  EXPECT_EQ(messages[0].type, LogType::Log);
  EXPECT_EQ(messages[1].text, "a 1 ");
  EXPECT_EQ(messages[1].type, LogType::Warning);
  EXPECT_EQ(messages[2].text, "broken state x ");
  EXPECT_EQ(messages[2].type, LogType::Error);
  EXPECT_FALSE(messages[2].stackTrace.empty());
  EXPECT_EQ(messages[3].text, "debug True False ");
  EXPECT_EQ(messages[3].type, LogType::Log);
  EXPECT_TRUE(Log::DebugEnabled);
}

TEST(LogTest, TextFormsOfValues) {
  struct Case {
    std::string expected;
    std::string built;
  };
  // A fresh capture per call makes index 0 the message of this value; at() throws if nothing was
  // logged.
  auto one = [](const auto& value) {
    LogCapture capture;
    Log::Info(value);
    return capture.Texts().at(0);
  };
  // A null C string adds no text, but its separating space remains.
  const char* absent = nullptr;
  for (const Case& c : std::vector<Case>{
           {"0 ", one(0)},
           {"-12 ", one(-12)},
           {"18446744073709551615 ", one(std::numeric_limits<unsigned long long>::max())},
           {"0.1 ", one(0.1)},
           {"1.5 ", one(1.5f)},
           {"0.1 ", one(0.1f)},  // shortest text of the float, not of its double widening
           {"3 ", one(3.0)},
           {"1E+20 ", one(1e20)},
           {"1E-05 ", one(1e-5)},
           {"NaN ", one(std::numeric_limits<double>::quiet_NaN())},
           {"-Infinity ", one(-std::numeric_limits<double>::infinity())},
           {"Named! ", one(Named{})},
           {"3 ", one(Color::Blue)},
           {" ", one(absent)},
           {"<color=red>x</color> ", one("<color=red>x</color>")},
       }) {
    EXPECT_EQ(c.built, c.expected);
  }
}

// The inner message comes out first, because the outer one is emitted after its last value. Its
// "before" must survive the nested call, so the two cannot write into the same text.
TEST(LogTest, AValueThatLogsWhileBeingFormattedDoesNotSpoilTheOuterMessage) {
  LogCapture capture;
  Log::Warn("before", LogsWhileFormatted{}, "after");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"inner 2 ", "before outer-value after "}));
}

TEST(LogTest, ConcurrentCallersNeverMixTheirTexts) {
  LogCapture capture;
  constexpr int kThreads = 8, kEach = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) Log::Info("thread", t, "message", i, "end");
    });
  }
  for (auto& th : threads) th.join();
  auto texts = capture.Texts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(kThreads * kEach));
  // Holds the next message number expected from each thread. Threads may interleave freely, but
  // the messages of one thread must arrive in the order 0 to 399.
  std::vector<int> next(kThreads, 0);
  for (const auto& text : texts) {
    int t = -1, i = -1;
    char tail[8] = {};
    ASSERT_EQ(std::sscanf(text.c_str(), "thread %d message %d %3s", &t, &i, tail), 3) << text;
    ASSERT_TRUE(t >= 0 && t < kThreads) << text;
    EXPECT_EQ(text, "thread " + std::to_string(t) + " message " + std::to_string(i) + " end ");
    EXPECT_EQ(i, next[t]++);
  }
}

TEST(LogTest, BuildingReusesTheThreadsBuilder) {
  crisp::platform::Debug::SetConsoleEnabled(false);
  // Grows the builder to the length needed, so the equally long message below fits without a new
  // allocation.
  Log::Info("warm", 1, 2.5, "up with a longer text than any short-string buffer holds");
  crisp::testing::AllocationCounter counter;
  Log::Info("warm", 7, 0.5, "up with a longer text than any short-string buffer holds");
  Log::Warn("again", 3);
  auto allocations = counter.Allocations();
  crisp::platform::Debug::SetConsoleEnabled(true);
  EXPECT_EQ(allocations, 0u);
  crisp::testing::AllocationCounter sanity;  // the counter does see this program's allocations
  // Two allocations: the string object and its buffer for 64 characters, too long to be stored
  // inside the object.
  auto probe = std::make_unique<std::string>(64, 'x');
  EXPECT_EQ(sanity.Allocations(), 2u);
}
