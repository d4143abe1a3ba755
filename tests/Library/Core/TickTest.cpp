/*
 * Tests the Tick classes and SysTick, the scheduler that steps them once per update. The Tick
 * factories take a tick from its pool, stamp it with a handle and add it to the scheduler; the Get
 * functions only take and stamp it. The scheduler enters a tick when it is added, steps it until
 * it reports that it is done, then leaves and disposes it. Timing is checked by noting the updates
 * in which callbacks fire, and the lifecycle by Probe ticks that count their calls. Later tests
 * cover removal during a pass, exceptions, pooling and allocation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Core/RecordPool.h"
#include "Library/Core/Ticks.h"
#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "common/FrameRecorder.h"
#include "common/LogCapture.h"

namespace crisp {
namespace {

using platform::Value;
using platform::Vector3;

class TickTest : public testing::FrameRecorder {};

// One tick started by a factory, then frames of one length: at which updates its callback fires
// and after which update it is gone from the scheduler (0: still running at the end).
struct Timing {
  const char* what;
  std::function<void(TickTest&)> start;
  double dt;
  int updates;
  // Update numbers start at 1 for the first Update call of a row.
  std::vector<int> fires;
  int finishedAfter;
};

TEST_F(TickTest, TimingOfThePrimitiveAndCompositeTicks) {
  // A delay fires once its elapsed time exceeds the limit, a loop as soon as it reaches it. With 1
  // s at 0.5 per update, the delay therefore fires in update 3 and the loop in update 2. A child
  // of a sequence is first stepped in the update after its predecessor finished: at 0.25 the 1 s
  // delay ends in update 5, and the 0.5 s one counts 0.25, 0.5, 0.75 and ends in update 8.
  const Timing cases[] = {
      {"Delay 1 at 0.5 fires when elapsed 1.5 > 1", [](TickTest& t) { Tick::Delay(1.0f, t.Record()); }, 0.5, 5, {3}, 3},
      {"Loop 1 at 0.5 fires at elapsed >= 1 and restarts from 0",
       [](TickTest& t) { Tick::Loop(1.0f, t.Record(), 0, {}); }, 0.5, 7, {2, 4, 6}, 0},
      {"Loop 1 after a delay of 2 fires once after more than 2 s, then every 1 s",
       [](TickTest& t) { Tick::Loop(1.0f, t.Record(), 2.0f, {}); }, 0.5, 9, {5, 7, 9}, 0},
      {"Frame 0 fires in its first update", [](TickTest& t) { Tick::Frame(0, t.Record()); }, 0.1, 3, {1}, 1},
      {"Frame 2 fires two frames after the frame it was added in",
       [](TickTest& t) { Tick::Frame(2, t.Record()); }, 0.1, 4, {3}, 3},
      {"Delay without a callback only waits", [](TickTest&) { Tick::Delay(0.2f, nullptr); }, 0.1, 4, {}, 3},
      {"WaitForSignal false at once finishes in the first update",
       [](TickTest& t) {
         Tick::WaitForSignal([&t](const Value&) {
           t.fired.push_back(t.update);
           return false;
         });
       },
       0.1, 3, {1}, 1},
      {"WaitForSignal runs while true and passes its user data",
       [](TickTest& t) {
         Tick::WaitForSignal(
             [&t](const Value& data) {
               t.fired.push_back(t.update);
               // With 3 as user data this yields true, true, false, and the false in update 3 ends
               // the wait.
               return t.update < *platform::ValueAs<int>(data);
             },
             3);
       },
       0.1, 5, {1, 2, 3}, 3},
      {"Repeate of a 1 s delay, 3 times",
       [](TickTest& t) { Tick::Repeate(TickDelay::Get(1.0f, t.Record(), {}), 3); }, 0.5, 12, {3, 6, 9}, 9},
      {"Repeate with total 0 never finishes",
       [](TickTest& t) { Tick::Repeate(TickDelay::Get(1.0f, t.Record(), {}), 0); }, 0.5, 12, {3, 6, 9, 12}, 0},
      {"Sequence of delays 1 and 0.5 at 0.25: the second is entered in step 5 and fires in step 8",
       [](TickTest& t) { Tick::Sequence(TickDelay::Get(1.0f, t.Record(), {}), TickDelay::Get(0.5f, t.Record(), {})); },
       0.25, 10, {5, 8}, 8},
      {"Parallel of delays 1 and 2 finishes with the 2 s delay",
       [](TickTest& t) { Tick::Parallel(TickDelay::Get(1.0f, t.Record(), {}), TickDelay::Get(2.0f, t.Record(), {})); },
       0.5, 7, {3, 5}, 5},
      {"An empty sequence never finishes",
       [](TickTest&) { SysTick::Instance()->AddTick(TickSequence::Get(std::span<Tick* const>())); }, 0.5, 4, {}, 0},
      {"An empty parallel finishes at its first step",
       [](TickTest&) { SysTick::Instance()->AddTick(TickParallel::Get(std::span<Tick* const>())); }, 0.5, 3, {}, 1},
      {"Repeate of a sequence re-enters its children",
       [](TickTest& t) {
         // The frame wait fires in update 1, and the 0.15 s delay counts 0.1 and 0.2 and fires in
         // 3. The second round repeats this as 4 and 6, which works only if re-entering resets the
         // progress of both children.
         Tick::Repeate(TickSequence::Get(TickFrame::Get(0, t.Record(), {}), TickDelay::Get(0.15f, t.Record(), {})), 2);
       },
       0.1, 8, {1, 3, 4, 6}, 6},
  };
  for (const Timing& c : cases) {
    update = 0;
    fired.clear();
    c.start(*this);
    int finishedAt = 0;
    for (int i = 0; i < c.updates; ++i) {
      Update(c.dt);
      // Keeps the first update after which the scheduler was empty. A tick that is still running
      // at the end leaves it at 0, as the table expects.
      if (finishedAt == 0 && SysTick::Instance()->Count() == 0) finishedAt = update;
    }
    EXPECT_EQ(fired, c.fires) << c.what;
    EXPECT_EQ(finishedAt, c.finishedAfter) << c.what;
    // Some rows never finish by themselves, and a leftover tick would spoil the count of the next
    // row.
    SysTick::Instance()->RemoveAllTicks();
  }
}

TEST_F(TickTest, FrameWaitCountsFramesFromTheFrameOfItsAdd) {
  // Moves the frame count away from 0, so a wait measured in absolute frames would give a
  // different result from one measured from the add.
  StepFrames(10);
  ASSERT_EQ(platform::Time::frameCount(), 10);
  std::vector<int> at;
  Tick::Frame(2, [&](const Value&) { at.push_back(platform::Time::frameCount()); });
  StepFrames(4);
  EXPECT_EQ(at, std::vector<int>{12});
}

TEST_F(TickTest, InterpolatingTicksReportEveryStepAndEndWithTo) {
  std::vector<float> values;
  // The fourth step lands exactly on 1 s and reports 10 without finishing. The fifth passes the
  // end, reports the target once more and finishes, so the sixth frame adds nothing.
  Tick::LerpFloat(0, 10, 1, [&](const Value&, float v) { values.push_back(v); });
  StepFrames(6, 0.25);
  EXPECT_EQ(values, (std::vector<float>{2.5f, 5, 7.5f, 10, 10}));
  EXPECT_EQ(SysTick::Instance()->Count(), 0);

  std::vector<Vector3> points;
  Tick::LerpBezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 1, [&](const Value&, const Vector3& p) { points.push_back(p); });
  // Halfway, a quadratic curve weights start, control point and end with 1/4, 1/2 and 1/4. So x =
  // 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 2 = 1.
  StepFrame(0.5);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_FLOAT_EQ(points[0].x, 1);
  EXPECT_FLOAT_EQ(points[0].y, 1);
  EXPECT_FLOAT_EQ(points[0].z, 0);

  std::vector<Vector3> moves;
  Tick::LerpVector3({0, 0, 0}, {4, -8, 2}, 2, [&](const Value&, const Vector3& p) { moves.push_back(p); });
  // Each step covers 0.5 of 2 s, a quarter of the way from the origin to the target.
  StepFrames(2, 0.5);
  EXPECT_EQ(moves, (std::vector<Vector3>{{1, -2, 0.5f}, {2, -4, 1}}));
  // Both the curve and the move are still running, and their callbacks refer to vectors local to
  // this test.
  SysTick::Instance()->RemoveAllTicks();
}

TEST_F(TickTest, InterpolationFollowsACurveStretchedOrWrapped) {
  // value = time / 2 over [0, 2]: the last key is at 2.
  const platform::AnimationCurve ramp = platform::AnimationCurve::Linear(0, 0, 2, 1);
  struct Case {
    EvaluateMode mode;
    std::vector<float> expected;  // reported values at steps of 0.75 s of a 5 s run from 0 to 1
  };
  const Case cases[] = {
      // Stretch: curve time = elapsed / 5 * 2.
      {EvaluateMode::Stretch, {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.0f}},
      // Wrap: curve time = elapsed mod 2 (0.75, 1.5, 0.25, 1.0, 1.75, 0.5), then `to` after 5 s.
      {EvaluateMode::Wrap, {0.375f, 0.75f, 0.125f, 0.5f, 0.875f, 0.25f, 1.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> values;
    Tick::LerpFloat(0, 1, 5, [&](const Value&, float v) { values.push_back(v); }, {}, &ramp, c.mode);
    // Six steps reach 4.5 s and the seventh passes 5 s and reports the target, so eight frames
    // yield seven values. The first stretched value is 0.75 / 5 * 2 = 0.3 on the curve's time
    // axis, which is 0.15 on the ramp.
    StepFrames(8, 0.75);
    ASSERT_EQ(values.size(), c.expected.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.expected[i], 1e-5f) << i;
  }
}

TEST_F(TickTest, TicksAreAdvancedFromTheBackSoTheOrderAlternates) {
  std::string order;
  // A loop with an interval of 0 fires in each update, so each pass spells out its stepping order.
  for (char name : {'A', 'B', 'C'}) Tick::Loop(0, [&order, name](const Value&) { order += name; });
  StepFrame();
  EXPECT_EQ(order, "CBA");
  order.clear();
  // The first pass took the ticks as C, B, A, and they stay listed in that order. Walking from the
  // back again now gives A, B, C.
  StepFrame();
  EXPECT_EQ(order, "ABC");
  SysTick::Instance()->RemoveAllTicks();
}

TEST_F(TickTest, ATickAddedByACallbackIsAdvancedInTheSamePassRightAfter) {
  std::string order;
  Tick::Loop(0, [&](const Value&) { order += 'A'; });
  // Added last, so it is stepped first. N then goes to the end of the ticks still waiting, ahead
  // of A.
  Tick::Delay(0, [&](const Value&) {
    order += 'D';
    Tick::Loop(0, [&](const Value&) { order += 'N'; });
  });
  StepFrame();
  EXPECT_EQ(order, "DNA");
  SysTick::Instance()->RemoveAllTicks();
}

// Counts its lifecycle calls; not pooled, lives in the test.
class Probe : public Tick {
 public:
  void OnEnter() override { ++enters; }
  void OnLeave() override { ++leaves; }
  bool OnTick(float) override {
    ++steps;
    // Runs before keep is read, so a hook can still decide whether the tick goes on.
    if (onStep) onStep();
    return keep;
  }
  void Dispose() override {
    ++disposals;
    Tick::Dispose();
  }
  // Probes don't come from a pool, whose Get would stamp a handle, so the tests stamp them before
  // use. Dispose sets the handle back to -1.
  void Restamp() { TakeHandle(); }
  std::function<void()> onStep;
  bool keep = true;
  int enters = 0, leaves = 0, steps = 0, disposals = 0;
};

TEST_F(TickTest, ATickRemovingItselfIsFinishedAfterItsStep) {
  SysTick* sys = SysTick::Instance();
  Probe self;
  self.Restamp();
  Tick* held = &self;
  self.onStep = [&] {
    // Remove clears the caller's pointer as well, so no reference to a recyclable tick stays
    // behind.
    Tick::Remove(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(self.leaves, 0);  // only marked while its step runs
  };
  sys->AddTick(&self);
  EXPECT_EQ(self.enters, 1);
  StepFrame();
  EXPECT_EQ(self.steps, 1);
  EXPECT_EQ(self.leaves, 1);
  EXPECT_EQ(self.disposals, 1);
  EXPECT_EQ(self.handle(), -1);
  sys->RemoveTick(&self);  // disposed: ignored
  EXPECT_EQ(self.disposals, 1);
  // Another frame shows that the tick really left the scheduler and was not just marked.
  StepFrame();
  EXPECT_EQ(self.steps, 1);
}

TEST_F(TickTest, CallbacksRemovingOtherTicksDuringAPass) {
  SysTick* sys = SysTick::Instance();
  // Stepping order of A, B, C in the first pass is C, B, A.
  Probe a, b, c;
  for (Probe* p : {&a, &b, &c}) p->Restamp();
  // B is stepped second, so at that moment C has already had its step and A is still waiting. Both
  // must be found and finished at once, although neither is the current tick.
  b.onStep = [&] {
    sys->RemoveTick(&a);  // still waiting in this pass: never stepped
    sys->RemoveTick(&c);  // already stepped in this pass
  };
  for (Probe* p : {&a, &b, &c}) sys->AddTick(p);
  StepFrame();
  EXPECT_EQ(a.steps, 0);
  EXPECT_EQ(c.steps, 1);
  for (Probe* p : {&a, &c}) {
    EXPECT_EQ(p->leaves, 1);
    EXPECT_EQ(p->disposals, 1);
  }
  // Only B remains; a removal during the pass must not lose the tick that is being stepped.
  EXPECT_EQ(sys->Count(), 1);
  StepFrame();
  EXPECT_EQ(b.steps, 2);
  sys->RemoveTick(&b);
  EXPECT_EQ(b.leaves, 1);
  EXPECT_EQ(sys->Count(), 0);

  // A tick found in neither list is left alone.
  Probe stranger;
  // Given a valid handle, so the removal can't be turned away as one of a disposed tick and has to
  // look for it.
  stranger.Restamp();
  sys->RemoveTick(&stranger);
  EXPECT_EQ(stranger.leaves, 0);
}

TEST_F(TickTest, RemoveAllTicksLeavesEveryTickOnceEvenWhenLeavingRemovesOthers) {
  SysTick* sys = SysTick::Instance();
  Probe a, b, c;
  for (Probe* p : {&a, &b, &c}) p->Restamp();
  // b's leave removes a (already left) and c (not yet left).
  class Remover : public Probe {
   public:
    std::function<void()> onLeave;
    void OnLeave() override {
      // Counts the leave before the hook reaches back into the scheduler.
      Probe::OnLeave();
      if (onLeave) onLeave();
    }
  } remover;
  remover.Restamp();
  remover.onLeave = [&] {
    // Runs while RemoveAllTicks is still working through the ticks. A tick must not be left or
    // disposed twice, whether its turn has passed or is still to come.
    sys->RemoveTick(&a);
    sys->RemoveTick(&c);
  };
  sys->AddTick(&a);
  sys->AddTick(&remover);
  sys->AddTick(&c);
  StepFrame();
  b.keep = false;
  // Joins after the frame, so it is entered but never stepped when everything is removed.
  sys->AddTick(&b);
  sys->RemoveAllTicks();
  for (Probe* p : {static_cast<Probe*>(&a), static_cast<Probe*>(&remover), &b, &c}) {
    EXPECT_EQ(p->leaves, 1);
    EXPECT_EQ(p->disposals, 1);
  }
  EXPECT_EQ(sys->Count(), 0);

  // Called from inside a step: the current tick is finished after it.
  Probe current;
  current.Restamp();
  // The tick making the call can't be left in the middle of its own step, so it is finished once
  // that step returns.
  current.onStep = [&] { sys->RemoveAllTicks(); };
  sys->AddTick(&current);
  StepFrame();
  EXPECT_EQ(current.leaves, 1);
  EXPECT_EQ(current.disposals, 1);
}

TEST_F(TickTest, AFailingStepLeavesThatTickAndKeepsTheOthers) {
  testing::LogCapture log;
  SysTick* sys = SysTick::Instance();
  Probe first, failing, last;
  for (Probe* p : {&first, &failing, &last}) p->Restamp();
  // The exception ends the pass, but only the failing tick is taken out. The ones not yet reached
  // must stay scheduled for the next frame.
  failing.onStep = [] { throw std::runtime_error("step failed"); };
  sys->AddTick(&first);
  sys->AddTick(&failing);
  sys->AddTick(&last);
  StepFrame();  // last, then failing throws: first is not reached in this frame
  EXPECT_TRUE(log.ContainsPart("step failed"));
  EXPECT_EQ(failing.leaves, 1);
  EXPECT_EQ(failing.disposals, 1);
  EXPECT_EQ(sys->Count(), 2);
  StepFrame();
  EXPECT_EQ(first.steps, 1);
  // Two steps for last and one for first: the frame cut short cost first a single step and nothing
  // more.
  EXPECT_EQ(last.steps, 2);
  sys->RemoveAllTicks();
}

TEST_F(TickTest, HandlesCountEveryTickTakenFromAPool) {
  SysTick* sys = SysTick::Instance();  // a fresh engine: a fresh service
  // GenHandle advances the counter before returning it, so the first value is one above
  // FirstHandle. The exact numbers below depend on nothing else having taken a handle.
  EXPECT_EQ(sys->GenHandle(), SysTick::FirstHandle + 1);
  Tick* delay = Tick::Delay(1, nullptr);
  EXPECT_EQ(delay->handle(), SysTick::FirstHandle + 2);
  // A delayed loop takes three: the delay, the loop, the sequence around them.
  Tick* loop = Tick::Loop(1, nullptr, 0.5f);
  EXPECT_EQ(loop->handle(), SysTick::FirstHandle + 5);
  // The cast relies on a loop with a lead-in delay being returned as a sequence of delay and loop.
  auto* sequence = static_cast<TickSequence*>(loop);
  ASSERT_EQ(sequence->ticks.Count(), 2);
  // The children are taken from their pools before the sequence around them, so they have the
  // lower handles.
  EXPECT_EQ(sequence->ticks[0]->handle(), SysTick::FirstHandle + 3);
  EXPECT_EQ(sequence->ticks[1]->handle(), SysTick::FirstHandle + 4);
  sys->RemoveAllTicks();
  EXPECT_EQ(delay->handle(), -1);
  EXPECT_EQ(sequence->ticks.Count(), 0);  // children disposed with it
}

TEST_F(TickTest, DisposedTicksReturnToTheirPoolAndRepeatsKeepTheirHandle) {
  SysTick* sys = SysTick::Instance();
  TickDelay* inner = TickDelay::Get(0, nullptr, {});
  TickRepeate* repeat = Tick::Repeate(inner, 1);
  const int64_t repeatHandle = repeat->handle();
  StepFrame();  // the delay fires at once, the repeat finishes
  EXPECT_EQ(sys->Count(), 0);
  // A repeat is the exception: its handle survives disposal, so -1 can't be used to tell that a
  // repeat has ended.
  EXPECT_EQ(repeat->handle(), repeatHandle);
  EXPECT_EQ(inner->handle(), -1);
  EXPECT_EQ(TickRepeate::Get(nullptr, 0), repeat);  // last in, first out
  EXPECT_EQ(TickDelay::Get(0, nullptr, {}), inner);
  // Both ticks were just taken out of their pools. Nesting one in the other lets a single Dispose
  // return them both.
  repeat->tick = inner;
  repeat->Dispose();  // disposes the inner delay with it
}

TEST_F(TickTest, EveryPooledKindTakesAHandleOnGetClearsItOnDisposeAndIsHandedOutAgain) {
  // TickRepeate is not in the table because its handle is not cleared on disposal, as the test
  // above shows.
  const std::function<Tick*()> kinds[] = {
      [] { return TickDelay::Get(1, nullptr, {}); },
      [] { return TickFrame::Get(1, nullptr, {}); },
      [] { return TickDelegate::Get(nullptr, {}); },
      [] { return TickLoop::Get(1, nullptr, {}); },
      [] { return TickLerpFloat::Get(0, 1, 1, nullptr); },
      [] { return TickLerpVector3::Get({}, {}, 1, nullptr); },
      [] { return TickLerpBezier::Get({}, {}, {}, 1, nullptr); },
      [] { return TickSequence::Get(TickDelay::Get(1, nullptr, {})); },
      [] { return TickParallel::Get(TickDelay::Get(1, nullptr, {})); },
  };
  for (size_t kind = 0; kind < std::size(kinds); ++kind) {
    // Adds the row's index to a failure message, since the rows have no names.
    SCOPED_TRACE(kind);
    // Taking a handle here gives a lower bound that any handle stamped later must exceed.
    const int64_t before = SysTick::Instance()->GenHandle();
    Tick* tick = kinds[kind]();
    EXPECT_GT(tick->handle(), before);
    // For the sequence and the parallel this also disposes the child, which the second Get picks
    // up again.
    tick->Dispose();
    EXPECT_EQ(tick->handle(), -1);
    Tick* again = kinds[kind]();
    EXPECT_EQ(again, tick);  // last in, first out
    EXPECT_GT(again->handle(), before);
    again->Dispose();
  }
}

TEST_F(TickTest, StartingAndFinishingEveryKindOfTickAllocatesNothingOnceWarm) {
  int calls = 0;
  int* counter = &calls;
  const platform::AnimationCurve curve = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
  auto count = [counter](const Value&) { ++*counter; };
  auto run = [&] {
    Tick::Delay(0.1f, count);
    Tick::Frame(1, count);
    int signals = 0;
    // Points to a local of this run. The signal counts to 3 and ends in the third of the six
    // frames, so it is finished before the local goes away.
    int* left = &signals;
    Tick::WaitForSignal([left](const Value&) { return ++*left < 3; });
    Tick* loop = Tick::Loop(0.1f, count, 0.05f, counter);
    Tick::Repeate(TickDelay::Get(0.05f, count, {}), 2);
    Tick::LerpFloat(0, 1, 0.2f, [counter](const Value&, float) { ++*counter; }, {}, &curve);
    Tick::LerpVector3({0, 0, 0}, {1, 1, 1}, 0.2f, [counter](const Value&, const Vector3&) { ++*counter; });
    Tick::LerpBezier({0, 0, 0}, {1, 1, 1}, {2, 0, 0}, 0.2f, [counter](const Value&, const Vector3&) { ++*counter; });
    Tick::Sequence(TickDelay::Get(0.05f, count, {}), TickFrame::Get(1, count, {}));
    // The loop inside never ends, so this parallel is still running after the six frames and is
    // cleared by RemoveAllTicks below.
    Tick::Parallel(TickDelay::Get(0.05f, count, {}), TickLoop::Get(0.05f, count, {}), TickDelay::Get(0.1f, count, {}))
        ->ticks.Count();
    StepFrames(6, 0.1);
    // Adds the removal of a single tick to the measured paths, next to finishing naturally and
    // being removed with all the others.
    Tick::Remove(loop);
    SysTick::Instance()->RemoveAllTicks();
  };
  run();  // warms every pool and the scheduler lists
  const int before = calls;
  testing::AllocationCounter allocations;
  run();
  EXPECT_EQ(allocations.Allocations(), 0u);
  // Confirms that callbacks really fired during the measured run.
  EXPECT_GT(calls, before);
  EXPECT_EQ(SysTick::Instance()->Count(), 0);
}

}  // namespace
}  // namespace crisp
