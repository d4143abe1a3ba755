/*
 * Tests a component that holds at most one running Tick in a slot. StartTick puts a tick in and
 * StopTick takes it out; when either is called from the running tick's own step, the change waits
 * until that step has returned. The tests step frames by hand and read the effects from journals,
 * accumulated time or tick handles. Both variants, one stepping in Update and one in LateUpdate,
 * are covered, along with time scaling, the factory methods, destruction of the object and
 * allocation once the pools are warm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Core/TickBehaviour.h"
#include "Library/Core/TickBehaviourLateUpdate.h"
#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"

namespace crisp {
namespace {

using platform::GameObject;
using platform::Value;

class TickBehaviourTest : public testing::EngineFixture {};

// Counts its lifecycle calls; not pooled, lives in the test.
class Probe : public Tick {
 public:
  // Only the pointer to the journal is kept; probes of one scenario share a string so that the
  // order between them is visible.
  explicit Probe(std::string name, std::string* journal) : name_(std::move(name)), journal_(journal) {}
  void OnEnter() override { *journal_ += name_ + ".enter "; }
  void OnLeave() override { *journal_ += name_ + ".leave "; }
  bool OnTick(float delta) override {
    *journal_ += name_ + ".step ";
    total += delta;
    // Runs before keep is returned, so the hook acts while the tick is still inside its step. That
    // is how the scenarios replace or stop a running tick.
    if (onStep) onStep();
    return keep;
  }
  void Dispose() override {
    *journal_ += name_ + ".dispose ";
    // The base call does the actual disposal; the override only adds a journal entry before it.
    Tick::Dispose();
  }
  std::function<void()> onStep;
  bool keep = true;
  float total = 0;

 private:
  std::string name_;
  std::string* journal_;
};

TEST_F(TickBehaviourTest, GetReusesTheComponentAndOverwritesUnscaleTime) {
  GameObject* go = GameObject::Create("Panel");
  TickBehaviour* first = TickBehaviour::Get(go, true);
  EXPECT_TRUE(first->unscaleTime);
  // Get also accepts a component and finds the behaviour on the same object. Leaving out the flag
  // means false and overwrites the true set earlier.
  EXPECT_EQ(TickBehaviour::Get(first), first);
  EXPECT_FALSE(first->unscaleTime);
  // Proves that the second Get added no further component.
  EXPECT_EQ(go->componentCount(), 2);  // transform and the behaviour
  TickBehaviourLateUpdate* late = TickBehaviourLateUpdate::Get(go);
  // The variants are separate components with separate slots, so one object can run a tick in
  // each. The casts give the two pointers a common type for the comparison.
  EXPECT_NE(static_cast<TickBehaviourBase*>(late), static_cast<TickBehaviourBase*>(first));
  EXPECT_EQ(TickBehaviourLateUpdate::Get(go, true), late);
}

TEST_F(TickBehaviourTest, StartStopAndReplaceOutsideAndInsideTheStep) {
  struct Case {
    const char* what;
    // Runs with the behaviour, the two probes and the journal; returns after the scenario.
    std::function<void(TickBehaviour*, Probe&, Probe&, const std::function<void()>& frame)> run;
    std::string journal;
  };
  // The journals fix the order of the lifecycle: leave comes before dispose, and the outgoing tick
  // is finished before its successor enters. A tick must not be left while its own step is still
  // running, so a call from inside a step takes effect only afterwards.
  const Case cases[] = {
      {"StartTick replaces: the old tick leaves and is disposed before the new one enters",
       [](TickBehaviour* tb, Probe& a, Probe& b, const std::function<void()>&) {
         tb->StartTick(&a);
         tb->StartTick(&b);
       },
       "A.enter A.leave A.dispose B.enter "},
      {"StartTick from the old tick's step replaces it after that step; the new one steps next frame",
       [](TickBehaviour* tb, Probe& a, Probe& b, const std::function<void()>& frame) {
         a.onStep = [tb, &b] { tb->StartTick(&b); };
         tb->StartTick(&a);
         frame();
         // B entered at the end of the previous frame and gets its first step only now.
         frame();
       },
       "A.enter A.step A.leave A.dispose B.enter B.step "},
      {"StopTick from the step finishes the tick after it; nothing runs afterwards",
       [](TickBehaviour* tb, Probe& a, Probe&, const std::function<void()>& frame) {
         a.onStep = [tb] { tb->StopTick(); };
         tb->StartTick(&a);
         frame();
         frame();
       },
       "A.enter A.step A.leave A.dispose "},
      {"StopTick outside a step",
       [](TickBehaviour* tb, Probe& a, Probe&, const std::function<void()>& frame) {
         tb->StartTick(&a);
         tb->StopTick();
         // The slot is already empty, so the second stop must not leave or dispose A again.
         tb->StopTick();
         frame();
       },
       "A.enter A.leave A.dispose "},
      {"A tick that finishes is left and disposed",
       [](TickBehaviour* tb, Probe& a, Probe&, const std::function<void()>& frame) {
         a.keep = false;
         tb->StartTick(&a);
         frame();
         frame();
       },
       "A.enter A.step A.leave A.dispose "},
      {"A replacement cancelled in the same step goes back to its pool without entering",
       [](TickBehaviour* tb, Probe& a, Probe& b, const std::function<void()>& frame) {
         a.onStep = [tb, &b] {
           // B is only waiting at this point. StopTick drops it at once, which is why B.dispose
           // precedes A.leave, and because B never entered it gets no leave. A itself ends when
           // its step returns.
           tb->StartTick(&b);
           tb->StopTick();
         };
         tb->StartTick(&a);
         frame();
       },
       "A.enter A.step B.dispose A.leave A.dispose "},
      {"Restarting the running tick from its own step re-enters it",
       [](TickBehaviour* tb, Probe& a, Probe&, const std::function<void()>& frame) {
         a.onStep = [tb, &a] {
           a.onStep = nullptr;
           tb->StartTick(&a);
         };
         tb->StartTick(&a);
         // The first frame steps A, then leaves and enters it again without disposing it, since
         // the same tick goes on running. The second frame steps it as usual.
         frame();
         frame();
       },
       "A.enter A.step A.leave A.enter A.step "},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("Slot");
    auto* tb = go->AddComponent<TickBehaviour>();
    std::string journal;
    Probe a("A", &journal), b("B", &journal);
    c.run(tb, a, b, [this] { StepFrame(); });
    // Compared before the clean-up below, so the journal holds only what the scenario itself
    // caused.
    EXPECT_EQ(journal, c.journal) << c.what;
    // In some rows a probe is still current here, such as B in the first one. Emptying the slot by
    // hand means that destroying the object finds no tick to stop.
    tb->current = nullptr;  // the probes live on this stack frame
    platform::Object::DestroyImmediate(go);
  }
}

TEST_F(TickBehaviourTest, StepsWithScaledTimeTimesScaleUnlessUnscaled) {
  std::string journal;
  Probe scaled("S", &journal), unscaled("U", &journal);
  TickBehaviour* s = TickBehaviour::Get(GameObject::Create("Scaled"));
  // The component's own factor multiplies the frame time on top of the global time scale.
  s->scale = 2;
  s->StartTick(&scaled);
  TickBehaviour* u = TickBehaviour::Get(GameObject::Create("Unscaled"), true);
  u->StartTick(&unscaled);

  // Two frames of 0.25 give 2 * 0.25 * 2 = 1.0 for the scaled slot and 0.5 for the unscaled one.
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(scaled.total, 1.0f);
  EXPECT_FLOAT_EQ(unscaled.total, 0.5f);
  // A global scale of 0 halts the scaled slot at 1.0, while the unscaled slot gains another 0.5.
  platform::Time::SetTimeScale(0);
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(scaled.total, 1.0f);
  EXPECT_FLOAT_EQ(unscaled.total, 1.0f);
  platform::Time::SetTimeScale(0.5f);
  // Both factors apply: 0.5 * 0.5 * 2 = 0.5, which lifts the total from 1.0 to 1.5.
  StepFrame(0.5);
  EXPECT_FLOAT_EQ(scaled.total, 1.5f);
  // The time scale is global, so it is put back before the test ends.
  platform::Time::SetTimeScale(1);
  s->current = nullptr;
  u->current = nullptr;
}

TEST_F(TickBehaviourTest, FactoriesRunTheirTickInTheSlot) {
  TickBehaviour* tb = TickBehaviour::Get(GameObject::Create("Factories"));
  std::vector<std::string> got;
  tb->Delay(0.5f, [&](const Value& v) { got.push_back("delay " + *platform::ValueAs<std::string>(v)); },
            std::string("d"));
  // The delay needs more than 0.5 s. At 0.5 it still waits, and it fires in the third frame at
  // 0.75.
  StepFrames(3, 0.25);
  tb->Loop(0.5f, [&](const Value&) { got.push_back("loop"); }, 0.25f);
  // Two "loop" entries result: the leading delay calls the callback itself in the second frame,
  // and the loop proper follows two frames later.
  StepFrames(4, 0.25);  // the delay fires at 0.5 > 0.25, then the loop every 0.5 s
  // Takes the place of the loop, which would never finish by itself. The steps reach 0.25 and 0.5
  // s and report 0.5 and 1. The third passes the end and reports the final value again, so 1
  // appears twice.
  tb->LerpFloat(0, 1, 0.5f, [&](const Value&, float v) { got.push_back("lerp " + std::to_string(v)); });
  StepFrames(3, 0.25);
  // The signal's false return ends it, and with it the sequence, so the slot is empty at the end.
  tb->Sequence(TickFrame::Get(0, [&](const Value&) { got.push_back("frame"); }, {}),
               TickDelegate::Get([&](const Value&) { got.push_back("signal"); return false; }, {}));
  StepFrames(3, 0.25);
  EXPECT_EQ(got, (std::vector<std::string>{"delay d", "loop", "loop", "lerp 0.500000", "lerp 1.000000",
                                           "lerp 1.000000", "frame", "signal"}));
  EXPECT_EQ(tb->current, nullptr);
}

TEST_F(TickBehaviourTest, TheLateVariantStepsAfterEveryUpdateOfTheFrame) {
  std::vector<std::string> order;
  class Marker : public platform::MonoBehaviour {
   public:
    std::vector<std::string>* order = nullptr;
    void Update() override { order->push_back("update"); }
  };
  GameObject* go = GameObject::Create("Late");
  // Added before Marker, so the expected order can't come from the order of the components; it
  // comes from LateUpdate running after Update.
  TickBehaviourLateUpdate* late = TickBehaviourLateUpdate::Get(go);
  late->Lerp(0, 1, 10, [&](const Value&, float) { order.push_back("late tick"); }, {});
  go->AddComponent<Marker>()->order = &order;
  StepFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "late tick", "update", "late tick"}));
}

TEST_F(TickBehaviourTest, DestroyingEitherVariantStopsItsTick) {
  for (bool lateVariant : {false, true}) {
    GameObject* go = GameObject::Create("Doomed");
    TickBehaviourBase* slot = lateVariant ? static_cast<TickBehaviourBase*>(TickBehaviourLateUpdate::Get(go))
                                          : static_cast<TickBehaviourBase*>(TickBehaviour::Get(go));
    // The returned pointer stays readable after disposal because the tick goes back to a pool
    // instead of being freed.
    Tick* tick = slot->Loop(1, nullptr);
    ASSERT_NE(tick->handle(), -1);
    platform::Object::Destroy(go);
    // Destroy is deferred by the engine, so a frame has to pass before the component is gone and
    // its tick disposed.
    StepFrame();
    EXPECT_EQ(tick->handle(), -1) << (lateVariant ? "late" : "update");
  }
}

TEST_F(TickBehaviourTest, ReplacingTicksInTheSlotAllocatesNothingOnceWarm) {
  TickBehaviour* tb = TickBehaviour::Get(GameObject::Create("Warm"));
  int calls = 0;
  int* counter = &calls;
  auto run = [&] {
    tb->Delay(0.1f, [counter](const Value&) { ++*counter; });
    StepFrames(2, 0.1);
    // Replaced by the Parallel below before a frame passes, so this exercises start and
    // replacement without a single step.
    tb->LerpBezier({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0.2f,
                   [counter](const Value&, const platform::Vector3&) { ++*counter; });
    tb->Parallel(TickDelay::Get(0.1f, nullptr, {}), TickFrame::Get(1, nullptr, {}));
    StepFrames(3, 0.1);
    // Leaves the slot empty, so the second run starts from the same state as the first.
    tb->StopTick();
  };
  run();
  testing::AllocationCounter allocations;
  run();
  EXPECT_EQ(allocations.Allocations(), 0u);
  // Guards against a vacuous pass in which nothing was allocated because nothing ran.
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace crisp
