#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "Library/Core/SysTimer.h"
#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "common/FrameRecorder.h"
#include "common/LogCapture.h"

namespace crisp {
namespace {

using platform::GameObject;
using platform::Value;

class TimerTest : public testing::FrameRecorder {};

// One timer, then frames of one length: the updates in which it calls back and the update after
// which it has ended (0: still running at the end).
struct Timing {
  const char* what;
  std::function<int64_t(TimerTest&)> start;
  double dt;
  int updates;
  std::vector<int> fires;
  int endedAfter;
};

TEST_F(TimerTest, TimingOfDelaysLoopsAndRepeats) {
  const Timing cases[] = {
      {"Delay 1 at 0.5: 1 - 0.5 - 0.5 = 0 <= 0 calls in the second update",
       [](TimerTest& t) { return Timer::Delay(1, t.Record()); }, 0.5, 4, {2}, 2},
      {"Delay 0 calls in the first update", [](TimerTest& t) { return Timer::Delay(0, t.Record()); }, 0.5, 2, {1}, 1},
      {"Loop 0.1 at 0.25 calls every frame, once per frame",
       [](TimerTest& t) { return Timer::Loop(0.1f, t.Record()); }, 0.25, 4, {1, 2, 3, 4}, 0},
      {"Loop 1 with delay 0 calls in the first update, then every second",
       [](TimerTest& t) { return Timer::Loop(1, t.Record(), 0); }, 0.5, 6, {1, 3, 5}, 0},
      {"Loop 1 without a delay waits one interval first",
       [](TimerTest& t) { return Timer::Loop(1, t.Record()); }, 0.5, 6, {2, 4, 6}, 0},
      {"Repeate 3 times every second", [](TimerTest& t) { return Timer::Repeate(3, 1, t.Record()); }, 0.5, 8,
       {2, 4, 6}, 6},
      {"Repeate 0 times ends at its first update when not due",
       [](TimerTest& t) { return Timer::Repeate(0, 1, t.Record()); }, 0.5, 3, {}, 1},
      {"Repeate 0 times due at once calls back and then runs without end",
       [](TimerTest& t) { return Timer::Repeate(0, 1, t.Record(), 0); }, 0.5, 5, {1, 3, 5}, 0},
      {"Overshoot is dropped: Loop 0.3 at 0.25 calls every second frame",
       [](TimerTest& t) { return Timer::Loop(0.3f, t.Record()); }, 0.25, 6, {2, 4, 6}, 0},
  };
  SysTimer* sys = SysTimer::Instance();
  for (const Timing& c : cases) {
    update = 0;
    fired.clear();
    int64_t handle = c.start(*this);
    int endedAt = 0;
    for (int i = 0; i < c.updates; ++i) {
      Update(c.dt);
      if (endedAt == 0 && sys->Count() == 0) endedAt = update;
    }
    EXPECT_EQ(fired, c.fires) << c.what;
    EXPECT_EQ(endedAt, c.endedAfter) << c.what;
    EXPECT_EQ(Timer::Remove(handle), c.endedAfter == 0) << c.what;
    EXPECT_EQ(handle, Timer::INVALID);
    sys->RemoveAllTimers();
  }
}

TEST_F(TimerTest, HandlesStartAt10000AndAreNeverReused) {
  EXPECT_EQ(Timer::Delay(0, nullptr), SysTimer::FirstHandle);
  EXPECT_EQ(Timer::Delay(0, nullptr), SysTimer::FirstHandle + 1);
  StepFrame();  // both end; the records go back to the pool
  EXPECT_EQ(SysTimer::Instance()->PooledCount(), 2);
  int64_t stale = SysTimer::FirstHandle;
  EXPECT_EQ(Timer::Repeate(5, 1, nullptr), SysTimer::FirstHandle + 2);  // a reused record, a new handle
  EXPECT_FALSE(Timer::Remove(stale));
  EXPECT_EQ(stale, Timer::INVALID);
  EXPECT_FALSE(Timer::Remove(stale));  // already cleared: the scheduler is not asked
  EXPECT_EQ(SysTimer::Instance()->Count(), 1);
}

TEST_F(TimerTest, ATimerBoundToADestroyedContextEndsQuietlyAtItsDueTime) {
  GameObject* owner = GameObject::Create("Bootstrap");
  Timer::Delay(owner, 1, Record());
  Timer::Loop(owner->transform(), 0.5f, Record());
  SysTimer* sys = SysTimer::Instance();
  Update(0.5);  // the loop calls back while its context lives
  EXPECT_EQ(fired, std::vector<int>{1});
  platform::Object::Destroy(owner);
  Update(0.25);  // destroyed at the end of this frame; nothing is due
  EXPECT_EQ(sys->Count(), 2);
  Update(0.25);  // both due now: no call, both end
  EXPECT_EQ(fired, std::vector<int>{1});
  EXPECT_EQ(sys->Count(), 0);

  // A context that is already gone at setup counts as none.
  GameObject* gone = GameObject::Create("Gone");
  platform::Object::DestroyImmediate(gone);
  Timer::Delay(0, Record());
  Update(0.1);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimerTest, CallbacksRemovingAndAddingTimersDuringAPass) {
  SysTimer* sys = SysTimer::Instance();
  std::vector<std::string> calls;
  int64_t self = Timer::INVALID;
  int64_t other = Timer::INVALID;
  bool removedSelf = false;
  other = Timer::Loop(0.1f, [&](const Value&) { calls.push_back("other"); }, 0);
  self = Timer::Loop(0.1f, [&](const Value&) {
    calls.push_back("self");
    int64_t copy = self;
    removedSelf = Timer::Remove(copy);  // its own: ends after this call
    int64_t victim = other;
    Timer::Remove(victim);  // not yet advanced in this pass (the order runs from the back)
    Timer::Delay(0, [&](const Value&) { calls.push_back("added"); });  // advanced in this same pass
  }, 0);
  StepFrame(0.1);
  EXPECT_TRUE(removedSelf);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
  EXPECT_EQ(sys->Count(), 0);
  EXPECT_FALSE(Timer::Remove(self));

  // RemoveAllTimers from a callback: the current one ends after it, the others at once.
  Timer::Loop(0.1f, nullptr, 0);
  Timer::Loop(0.1f, [&](const Value&) { sys->RemoveAllTimers(); }, 0);
  Timer::Loop(0.1f, nullptr, 0);
  StepFrame(0.1);
  EXPECT_EQ(sys->Count(), 0);
  EXPECT_EQ(sys->PooledCount(), 3);  // the three records of the first part, reused and back
}

TEST_F(TimerTest, ManyTimersKeepTheBackToFrontOrderThatReversesEveryFrame) {
  // More timers than the pass moves in one batch, a few of them due every frame and spread out,
  // one ending in its first call: the calls come from the back of the list, the order reverses
  // from frame to frame, and the timers that are not due keep their places.
  constexpr int Count = 700;
  std::vector<int> calls;
  for (int i = 0; i < Count; ++i) {
    if (i % 97 == 0) {
      Timer::Loop(0.1f, [&calls, i](const Value&) { calls.push_back(i); });
    } else if (i == 300) {
      Timer::Delay(0.1f, [&calls, i](const Value&) { calls.push_back(i); });
    } else {
      Timer::Loop(1e9f, nullptr);
    }
  }
  std::vector<int> due;
  for (int i = 0; i < Count; i += 97) due.push_back(i);
  StepFrame(0.1);
  EXPECT_EQ(calls, (std::vector<int>{679, 582, 485, 388, 300, 291, 194, 97, 0}));
  calls.clear();
  StepFrame(0.1);
  EXPECT_EQ(calls, due);  // front to back now
  calls.clear();
  StepFrame(0.1);
  EXPECT_EQ(calls, std::vector<int>(due.rbegin(), due.rend()));
  EXPECT_EQ(SysTimer::Instance()->Count(), Count - 1);
}

TEST_F(TimerTest, AFailingCallbackIsLoggedAndTheTimerCarriesOn) {
  testing::LogCapture log;
  int calls = 0;
  Timer::Loop(0.1f, [&](const Value&) {
    ++calls;
    throw std::runtime_error("retry failed");
  }, 0);
  Timer::Repeate(2, 0.1f, [](const Value& data) {
    if (!data.has_value()) throw 5;  // not a std::exception
  }, 0);
  StepFrames(3, 0.1);
  EXPECT_EQ(calls, 3);
  const auto exceptions = log.Texts(platform::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 5u);
  EXPECT_TRUE(log.ContainsPart("retry failed"));
  EXPECT_EQ(SysTimer::Instance()->Count(), 1);  // the repeat ended after two calls despite failing
}

TEST_F(TimerTest, UserDataReachesTheCallback) {
  std::vector<int> seen;
  Timer::Delay(0.1f, [&](const Value& v) { seen.push_back(*platform::ValueAs<int>(v)); }, 7);
  Timer::Repeate(2, 0.1f, [&](const Value& v) { seen.push_back(*platform::ValueAs<int>(v)); }, 0.1f, 8);
  StepFrames(3, 0.1);
  EXPECT_EQ(seen, (std::vector<int>{8, 7, 8}));
}

TEST_F(TimerTest, StartingAndEndingTimersAllocatesNothingOnceWarm) {
  GameObject* context = GameObject::Create("Context");
  int calls = 0;
  int* counter = &calls;
  auto count = [counter](const Value&) { ++*counter; };
  auto run = [&] {
    Timer::Delay(0.1f, count);
    Timer::Delay(context, 0.2f, count, counter);
    int64_t loop = Timer::Loop(0.1f, count, 0);
    Timer::Repeate(context, 3, 0.1f, count);
    StepFrames(5, 0.1);
    Timer::Remove(loop);
  };
  run();
  testing::AllocationCounter allocations;
  run();
  EXPECT_EQ(allocations.Allocations(), 0u);
  EXPECT_EQ(SysTimer::Instance()->Count(), 0);
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace crisp
