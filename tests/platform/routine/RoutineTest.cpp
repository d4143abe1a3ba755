// Routines and every kind of wait, frame by frame under the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/routine/AsyncOperation.h"

namespace crisp::platform {
namespace {

// Update and LateUpdate write the frame number into log, and the first test hands that same vector
// to its routine. One list then shows how routine steps interleave with the two callbacks.
class Host : public MonoBehaviour {
 public:
  std::vector<std::string> log;
  void Update() override { log.push_back("U" + std::to_string(Time::frameCount())); }
  void LateUpdate() override { log.push_back("L" + std::to_string(Time::frameCount())); }
};

// Steps and marks, for reading which phase and frame a routine resumed in.
Routine Marks(Host* h, std::vector<std::string>* out) {
  // Runs inside StartCoroutine, before any frame is stepped, because a routine's first step is
  // taken by the call that starts it.
  out->push_back("begin" + std::to_string(Time::frameCount()));
  co_await WaitForNextFrame{};
  out->push_back("next" + std::to_string(Time::frameCount()));
  co_await WaitForEndOfFrame::Shared();
  out->push_back("eof" + std::to_string(Time::frameCount()));
  (void)h;
}

class RoutineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    host = GameObject::CreateWith<Host>("host");
  }
  Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenNextFrameAfterUpdateThenEndOfFrameAfterLateUpdate) {
  std::vector<std::string>& log = host->log;
  Coroutine c = host->StartCoroutine(Marks(host, &log));
  EXPECT_TRUE(c.valid());
  EXPECT_EQ(log, (std::vector<std::string>{"begin0"}));
  StepFrame();  // frame 0 is the next frame for a routine started between frames
  StepFrame();
  // The first StepFrame yields U0, next0, L0 and eof0: the end-of-frame wait is begun after Update
  // and can still be met in that same frame. The second adds only U1 and L1, since the routine has
  // ended.
  EXPECT_EQ(log, (std::vector<std::string>{"begin0", "U0", "next0", "L0", "eof0", "U1", "L1"}));
  EXPECT_FALSE(engine().routines().IsRunning(c));
  EXPECT_EQ(host->routineCount(), 0);
}

// The caller presets *resumedAt to -1, so any other value is the number of the frame in which the
// wait ended.
Routine WaitSeconds(float seconds, bool realtime, int* resumedAt) {
  if (realtime) {
    co_await WaitForSecondsRealtime{seconds};
  } else {
    co_await WaitForSeconds{seconds};
  }
  *resumedAt = Time::frameCount();
}

TEST_F(RoutineTest, SecondsCountScaledGameTime) {
  int at = -1;
  host->StartCoroutine(WaitSeconds(1.0f, false, &at));
  StepFrames(3, 0.25);  // game time 0.75
  EXPECT_EQ(at, -1);
  Time::SetTimeScale(0);
  StepFrames(5, 0.25);  // scaled time stands still
  EXPECT_EQ(at, -1);
  Time::SetTimeScale(1);
  // Three frames and then five frozen ones used up the numbers 0 to 7, so this step is frame 8. It
  // supplies the last quarter second: 0.75 + 0.25 = 1.0.
  StepFrame(0.25);  // game time 1.0
  EXPECT_EQ(at, 8);
}

TEST_F(RoutineTest, RealtimeSecondsIgnoreTimeScale) {
  int at = -1;
  Time::SetTimeScale(0);
  host->StartCoroutine(WaitSeconds(0.5f, true, &at));
  StepFrame(0.25);
  EXPECT_EQ(at, -1);
  AdvanceRealTime(0.25);  // real time passes between frames
  // A step of zero length adds no time of its own. The wait ends because 0.25 from frame 0 and
  // 0.25 from between the frames make up the 0.5 seconds.
  StepFrame(0);
  EXPECT_EQ(at, 1);
}

Routine NextFrameThenNote(int* at) {
  co_await WaitForNextFrame{};
  *at = Time::frameCount();
}

class StartsInUpdate : public MonoBehaviour {
 public:
  std::function<Routine()> make;
  void Update() override {
    // The exchange empties make before the function is called, so each assignment starts one
    // routine and later Updates start nothing.
    if (make) StartCoroutine(std::exchange(make, nullptr)());
  }
};

TEST_F(RoutineTest, WaitsBegunDuringAFrameResumeInALaterFrame) {
  int secondsAt = -1, nextAt = -1;
  auto* starter = GameObject::CreateWith<StartsInUpdate>("s");
  // Even a wait of zero seconds is not met in the frame that began it: started in the Update of
  // frame 0, it resumes in frame 1. The next-frame wait below behaves alike, begun in frame 2 and
  // resumed in frame 3. A routine started between frames differs, as its next frame is the very
  // next step.
  starter->make = [&] { return WaitSeconds(0, false, &secondsAt); };
  StepFrame();
  EXPECT_EQ(secondsAt, -1);
  StepFrame();
  EXPECT_EQ(secondsAt, 1);

  starter->make = [&] { return NextFrameThenNote(&nextAt); };
  StepFrame();
  EXPECT_EQ(nextAt, -1);
  StepFrame();
  EXPECT_EQ(nextAt, 3);
}

class Flag final : public CustomYieldInstruction {
 public:
  bool raised = false;
  int asked = 0;
  // Returning true means keep waiting. The count shows how often the engine polls, which matters
  // because a custom condition may be costly or have side effects.
  bool keepWaiting() override {
    ++asked;
    return !raised;
  }
};

Routine AwaitFlag(Flag* flag, bool* done) {
  co_await *flag;
  *done = true;
}

TEST_F(RoutineTest, CustomWaitIsAskedOncePerFrame) {
  Flag flag;
  bool done = false;
  host->StartCoroutine(AwaitFlag(&flag, &done));
  // Starting the routine reaches the wait without asking it. The first question comes with the
  // first frame, so three frames make three, and the fourth gets the answer that resumes the
  // routine.
  EXPECT_EQ(flag.asked, 0);
  StepFrames(3);
  EXPECT_EQ(flag.asked, 3);
  flag.raised = true;
  StepFrame();
  EXPECT_TRUE(done);
  EXPECT_EQ(flag.asked, 4);
  StepFrame();
  EXPECT_EQ(flag.asked, 4);
}

// Opens completion and progress to the test, which plays the part of the code doing the work.
class ManualOperation final : public AsyncOperation {
 public:
  void Finish() { Complete(); }
  void Progress(float p) { SetProgress(p); }
};

// The operation is taken by value, so the coroutine frame holds its own shared_ptr for as long as
// the frame exists.
Routine AwaitOperation(std::shared_ptr<ManualOperation> op, int* doneAt) {
  co_await op;
  *doneAt = Time::frameCount();
}

TEST_F(RoutineTest, AsyncOperationResumesInTheFrameAfterItIsDoneAndIsKeptAlive) {
  auto op = std::make_shared<ManualOperation>();
  std::weak_ptr<ManualOperation> watch = op;
  int doneAt = -1;
  int callbacks = 0;
  op->OnCompleted([&](AsyncOperation&) { ++callbacks; });
  host->StartCoroutine(AwaitOperation(op, &doneAt));
  op->Progress(0.5f);
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  // From here the routine's copy is the only owner, and the weak pointer watches it without
  // prolonging its life.
  op.reset();
  StepFrames(2);
  EXPECT_EQ(doneAt, -1);
  ASSERT_FALSE(watch.expired());
  watch.lock()->Finish();
  // Finishing twice must not notify twice, hence the single callback expected below.
  watch.lock()->Finish();
  EXPECT_EQ(callbacks, 1);
  StepFrame();
  // Frames 0 and 1 passed while the operation was pending. It was finished between frames, so the
  // routine sees it in the next one, frame 2.
  EXPECT_EQ(doneAt, 2);
  EXPECT_TRUE(watch.expired());  // the routine's frame let go of it
}

Routine Child(std::vector<std::string>* out, int frames) {
  out->push_back("child-begin");
  // With frames at 0 the loop body never runs and the child reaches its end without suspending
  // once.
  for (int i = 0; i < frames; ++i) co_await WaitForNextFrame{};
  out->push_back("child-end");
}

Routine Parent(std::vector<std::string>* out, int childFrames) {
  out->push_back("parent-begin");
  co_await Child(out, childFrames);
  out->push_back("parent-after-child");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndThenParentResumesAtOnce) {
  std::vector<std::string> out;
  host->StartCoroutine(Parent(&out, 2));
  EXPECT_EQ(out, (std::vector<std::string>{"parent-begin", "child-begin"}));
  // Two child waits take two frames: frame 0 meets the first and goes straight into the second, so
  // nothing is added to out. Frame 1 ends the child and continues the parent in the same step.
  StepFrame();
  EXPECT_EQ(out.size(), 2u);
  StepFrame();
  EXPECT_EQ(out, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));

  out.clear();
  host->StartCoroutine(Parent(&out, 0));  // a child that never waits does not hold the parent up
  EXPECT_EQ(out, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
}

Routine AwaitHandle(Coroutine target, bool* resumed) {
  co_await target;
  *resumed = true;
}

// Declared ahead because the next routine starts it, while its body needs Tracker, which is
// defined further down.
Routine Forever(int* alive);

// Both routines belong to one owner, and the inner one never ends by itself. If stopping the inner
// one resumed this one, the last line would start another Forever on the owner and leave alive at
// 1.
Routine StartsAndAwaits(Host* owner, bool* resumed, int* alive) {
  Coroutine inner = owner->StartCoroutine(Forever(alive));
  co_await inner;
  *resumed = true;
  owner->StartCoroutine(Forever(alive));  // what a resumed routine may do on its dying owner
}

TEST_F(RoutineTest, StoppingAllOfAnOwnerEndsItsOwnWaitersInsteadOfResumingThem) {
  int alive = 0;
  bool resumed = false, strangerResumed = false;
  host->StartCoroutine(StartsAndAwaits(host, &resumed, &alive));
  GameObject::CreateWith<Host>("stranger")->StartCoroutine(AwaitHandle(Coroutine{}, &strangerResumed));
  EXPECT_EQ(alive, 1);
  host->StopAllCoroutines();
  EXPECT_FALSE(resumed);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(engine().routines().CountOwnedBy(host), 0);

  // The same when the owner is destroyed with its routines waiting on each other.
  host->StartCoroutine(StartsAndAwaits(host, &resumed, &alive));
  // The host pointer dangles after this call, so the checks that follow use only the test's own
  // variables and the engine.
  Object::DestroyImmediate(host->gameObject());
  EXPECT_FALSE(resumed);
  EXPECT_EQ(alive, 0);
  StepFrame();
  EXPECT_EQ(engine().routines().activeCount(), 0);
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenThatRoutineIsStopped) {
  std::vector<std::string> out;
  // A hundred waits far outlast the single frame stepped here, so the child can end only by being
  // stopped.
  Coroutine child = host->StartCoroutine(Child(&out, 100));
  bool first = false, second = false;
  host->StartCoroutine(AwaitHandle(child, &first));
  host->StartCoroutine(AwaitHandle(child, &second));
  StepFrame();
  EXPECT_FALSE(first);
  GameObject::CreateWith<Host>("stranger")->StopCoroutine(child);  // not its routine
  EXPECT_TRUE(engine().routines().IsRunning(child));
  // Both waiters resume within this call, with no frame stepped. Only the child is stopped here,
  // so its waiters carry on although they share its owner, unlike under StopAllCoroutines.
  host->StopCoroutine(child);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  bool late = false;
  host->StartCoroutine(AwaitHandle(child, &late));  // an ended routine does not hold anyone up
  EXPECT_TRUE(late);
}

// Counts live coroutine frames. Destroying a suspended frame destroys its locals, so a count back
// at 0 proves the frame was freed and not merely left unresumed.
struct Tracker {
  int* alive;
  explicit Tracker(int* a) : alive(a) { ++*alive; }
  ~Tracker() { --*alive; }
};

Routine Forever(int* alive) {
  Tracker t(alive);
  for (;;) co_await WaitForNextFrame{};
}

TEST_F(RoutineTest, StopAllDeactivationAndDestructionFreeFrames) {
  int alive = 0;
  host->StartCoroutine(Forever(&alive));
  host->StartCoroutine(Forever(&alive));
  EXPECT_EQ(alive, 2);
  host->StopAllCoroutines();
  EXPECT_EQ(alive, 0);

  host->StartCoroutine(Forever(&alive));
  host->SetEnabled(false);  // disabling alone keeps routines
  StepFrame();
  EXPECT_EQ(alive, 1);
  host->gameObject()->SetActive(false);  // deactivation stops them
  EXPECT_EQ(alive, 0);

  // Reactivation has to come before the next start, because an inactive object refuses routines.
  host->gameObject()->SetActive(true);
  host->StartCoroutine(Forever(&alive));
  Object::DestroyImmediate(host->gameObject());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(engine().routines().activeCount(), 0);
}

// The handle comes by pointer because it does not exist yet when the first step runs:
// StartCoroutine returns it only after that step. The body may read *self only after its first
// wait.
Routine StopsItself(MonoBehaviour* owner, Coroutine* self, bool* afterStop, int* alive) {
  Tracker t(alive);
  co_await WaitForNextFrame{};
  owner->StopCoroutine(*self);
  *afterStop = true;  // the current step still finishes
  // The stop takes effect here: the frame is freed instead of resumed, so the line below never
  // runs and afterStop stays true.
  co_await WaitForNextFrame{};
  *afterStop = false;
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  int alive = 0;
  bool afterStop = false;
  Coroutine self;
  self = host->StartCoroutine(StopsItself(host, &self, &afterStop, &alive));
  StepFrames(2);
  EXPECT_TRUE(afterStop);
  EXPECT_EQ(alive, 0);
  StepFrames(2);
  EXPECT_TRUE(afterStop);
}

// After destroying its owner the body runs on to its next wait, so from then on it must not touch
// go or anything the object held.
Routine DestroysOwner(GameObject* go, int* alive) {
  Tracker t(alive);
  co_await WaitForNextFrame{};
  Object::DestroyImmediate(go);
  co_await WaitForNextFrame{};
  ADD_FAILURE() << "resumed after its owner was destroyed";
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnerIsFreedWithoutResuming) {
  int alive = 0;
  // The weak reference can be tested after the object is gone, which the raw host pointer cannot.
  WeakRef<Host> weak = host;
  host->StartCoroutine(DestroysOwner(host->gameObject(), &alive));
  StepFrames(3);
  EXPECT_FALSE(weak);
  EXPECT_EQ(alive, 0);
}

Routine Throws() {
  // Waiting first moves the throw out of StartCoroutine and into a frame step, which has to catch
  // it and go on.
  co_await WaitForNextFrame{};
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, FailureEndsRoutineAndIsLogged) {
  testing::LogCapture log;
  Coroutine c = host->StartCoroutine(Throws());
  StepFrames(2);
  EXPECT_FALSE(engine().routines().IsRunning(c));
  EXPECT_TRUE(log.ContainsPart("routine failed"));
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedAndFreesTheFrame) {
  testing::LogCapture log;
  int alive = 0;
  host->gameObject()->SetActive(false);
  // The argument is evaluated first, so the coroutine frame already exists when the start is
  // refused and has to be freed by the refusal.
  EXPECT_FALSE(host->StartCoroutine(Forever(&alive)).valid());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

// Goes round three different waits, so the steady-state test below covers the bookkeeping of each.
Routine Ticker(int* ticks) {
  for (;;) {
    co_await WaitForNextFrame{};
    co_await WaitForEndOfFrame::Shared();
    co_await WaitForSeconds{0};
    ++*ticks;
  }
}

TEST_F(RoutineTest, SteadyStateResumingAllocatesNothing) {
  int ticks = 0;
  Object::DestroyImmediate(host->gameObject());  // its Update keeps a growing journal
  auto* quiet = GameObject::CreateWith<StartsInUpdate>("quiet");
  for (int i = 0; i < 64; ++i) quiet->StartCoroutine(Ticker(&ticks));
  StepFrames(8);  // lists reach their size
  for (int i = 0; i < 16; ++i) {
    // A fresh counter for each frame lets a failure name the frame that allocated.
    testing::AllocationCounter counter;
    StepFrame();
    EXPECT_EQ(counter.Allocations(), 0u) << "frame " << i;
  }
  // Guards against an empty success: zero allocations would mean nothing if no routine had
  // advanced.
  EXPECT_GT(ticks, 0);
}

}  // namespace
}  // namespace crisp::platform
