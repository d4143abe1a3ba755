// Routines waiting for async operations that complete between frames, while the real loop waits
// on its frame-gap waiter instead of sleeping.
#include <gtest/gtest.h>

#include <memory>

#include "common/EngineFixture.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/routine/AsyncOperation.h"

namespace crisp::platform {
namespace {

class ManualOperation final : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};

// Counts its updates and stops the real loop after `stopAfter` of them.
class Stopper : public MonoBehaviour {
 public:
  int updates = 0;
  int stopAfter = 3;
  void Update() override {
    if (++updates == stopAfter) Engine::Current()->RequestStop(0);
  }
};

class Flag final : public CustomYieldInstruction {
 public:
  int asked = 0;
  bool keepWaiting() override {
    ++asked;
    return true;
  }
};

struct Resumed {
  int updatesSeen = -1;  // the stopper's update count when the routine resumed
  int frame = -1;
};

Routine AwaitOperation(std::shared_ptr<ManualOperation> op, const Stopper* stopper, Resumed* resumed) {
  co_await op;
  resumed->updatesSeen = stopper->updates;
  resumed->frame = Time::frameCount();
}

Routine AwaitFlag(Flag* flag) { co_await *flag; }

// Completes its operation on the first wait; has work until then.
class CompletingWaiter final : public FrameGapWaiter {
 public:
  explicit CompletingWaiter(std::shared_ptr<ManualOperation> op) : op_(std::move(op)) {}
  bool HasWork() const override { return !op_->hasCompleted(); }
  void WaitAndHandle(double seconds) override {
    ++waits;
    longestWait = seconds > longestWait ? seconds : longestWait;
    op_->Finish();
  }
  int waits = 0;
  double longestWait = 0;

 private:
  std::shared_ptr<ManualOperation> op_;
};

class FrameGapTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    previous_ = Engine::frameGapWaiter();
  }
  void TearDown() override {
    Engine::SetFrameGapWaiter(previous_);
    EngineFixture::TearDown();
  }

 private:
  FrameGapWaiter* previous_ = nullptr;
};

TEST_F(FrameGapTest, OperationCompletedBetweenFramesResumesItsRoutineBeforeTheNextFrame) {
  auto* stopper = GameObject::CreateWith<Stopper>("stopper");
  auto op = std::make_shared<ManualOperation>();
  Resumed resumed;
  Flag flag;
  stopper->StartCoroutine(AwaitOperation(op, stopper, &resumed));
  stopper->StartCoroutine(AwaitFlag(&flag));
  CompletingWaiter waiter(op);
  Engine::SetFrameGapWaiter(&waiter);
  engine().SetTargetFrameRate(60);
  engine().Run();

  EXPECT_EQ(waiter.waits, 1);  // no work left afterwards: the loop sleeps instead
  EXPECT_GT(waiter.longestWait, 0.0);
  EXPECT_LE(waiter.longestWait, 1.0 / 60 + 1e-9);
  // Resumed after frame 0 ended and before frame 1's Update, not in frame 1's routine phase.
  EXPECT_EQ(resumed.updatesSeen, 1);
  EXPECT_EQ(resumed.frame, 1);
  // Custom waits are still asked once per frame only (3 frames ran).
  EXPECT_EQ(flag.asked, 3);
}

TEST_F(FrameGapTest, OnlyRoutinesOfCompletedOperationsResumeBetweenFrames) {
  auto* stopper = GameObject::CreateWith<Stopper>("stopper");
  stopper->stopAfter = -1;
  auto done = std::make_shared<ManualOperation>();
  auto pending = std::make_shared<ManualOperation>();
  Resumed first, second, stopped;
  stopper->StartCoroutine(AwaitOperation(done, stopper, &first));
  stopper->StartCoroutine(AwaitOperation(pending, stopper, &second));
  Coroutine gone = stopper->StartCoroutine(AwaitOperation(done, stopper, &stopped));
  StepFrame();
  stopper->StopCoroutine(gone);
  done->Finish();

  EXPECT_EQ(engine().routines().ResumeCompletedOperations(), 1);
  EXPECT_EQ(first.frame, 1);
  EXPECT_EQ(second.frame, -1);
  EXPECT_EQ(stopped.frame, -1);
  // The one still waiting resumes as usual once its operation is done.
  EXPECT_EQ(engine().routines().ResumeCompletedOperations(), 0);
  pending->Finish();
  StepFrame();
  EXPECT_EQ(second.frame, 1);  // in the routine phase of frame 1
  EXPECT_EQ(engine().routines().activeCount(), 0);
}

TEST_F(FrameGapTest, LoopOnAStandingClockStillEndsItsGaps) {
  // The fixture's manual clock never moves by itself; the gap is bounded by real time.
  auto* stopper = GameObject::CreateWith<Stopper>("stopper");
  class IdleWaiter final : public FrameGapWaiter {
   public:
    bool HasWork() const override { return true; }
    void WaitAndHandle(double) override { ++waits; }
    int waits = 0;
  } waiter;
  Engine::SetFrameGapWaiter(&waiter);
  engine().SetTargetFrameRate(60);
  engine().Run();
  EXPECT_EQ(stopper->updates, 3);
  EXPECT_GE(waiter.waits, 2);
}

}  // namespace
}  // namespace crisp::platform
