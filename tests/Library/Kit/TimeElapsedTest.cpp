/*
 * Covers the stopwatch on scaled and real time, a coroutine waiting on a worker thread, and random
 * vectors. The engine fixture moves frames and real time by hand, so the stopwatch tests do not
 * depend on the machine's speed; the worker test does use a real thread.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Library/Kit/RandomKit.h"
#include "Library/Kit/TimeElapsed.h"
#include "Library/Kit/WaitRunOnThread.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/app/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/thread/ManualResetEvent.h"

namespace crisp {
namespace {

class TimeElapsedTest : public testing::EngineFixture {};

TEST_F(TimeElapsedTest, ScaledWatchFollowsFrameTime) {
  StepFrame(0.5);
  TimeElapsed watch(true);
  // Places the mark two seconds ahead, so the watch starts at -2. Three frames of 0.5 bring it to
  // -0.5, and one more at scale 2 adds 1.0, giving 0.5.
  watch.Mark(2.0f);
  EXPECT_FLOAT_EQ(watch.seconds(), -2.0f);
  StepFrames(3, 0.5);
  EXPECT_FLOAT_EQ(watch.seconds(), -0.5f);
  EXPECT_EQ(watch.milliseconds(), -500);
  platform::Time::SetTimeScale(2.0f);
  StepFrame(0.5);
  EXPECT_FLOAT_EQ(watch.seconds(), 0.5f);
  // The time scale is global, so it is put back to 1 before going on.
  platform::Time::SetTimeScale(1.0f);
  watch.Mark();
  EXPECT_FLOAT_EQ(watch.seconds(), 0.0f);
}

TEST_F(TimeElapsedTest, RealWatchFollowsRealTimeBetweenFrames) {
  TimeElapsed watch(false);
  watch.Mark();
  AdvanceRealTime(0.25);
  EXPECT_NEAR(watch.seconds(), 0.25f, 1e-5f);
  EXPECT_EQ(watch.milliseconds(), 250);
  platform::Time::SetTimeScale(0.0f);  // real time ignores the scale
  AdvanceRealTime(0.25);
  EXPECT_NEAR(watch.seconds(), 0.5f, 1e-5f);
  platform::Time::SetTimeScale(1.0f);
}

// A routine waits on a worker's wait object frame by frame, as the asynchronous kits are used.
class WaitingBehaviour : public platform::MonoBehaviour {
 public:
  // Taken by value so that the coroutine keeps its own reference to the wait object while it is
  // suspended.
  platform::Routine Wait(std::shared_ptr<WaitRunOnThread> wait) {
    co_await wait;
    resumedWith = wait->error();
    resumed = true;
  }
  bool resumed = false;
  std::string resumedWith;
};

TEST_F(TimeElapsedTest, ARoutineResumesOnceTheWorkerIsDone) {
  auto* go = platform::GameObject::Create("waiter");
  auto* behaviour = go->AddComponent<WaitingBehaviour>();
  platform::ManualResetEvent release;
  // The worker blocks until release is set, so the three frames below certainly run while it is
  // unfinished. The message of its exception has to come back through error().
  auto wait = WaitRunOnThread::Get([&] {
    release.WaitOne();
    throw std::runtime_error("late failure");
  });
  behaviour->StartCoroutine(behaviour->Wait(wait));
  StepFrames(3);
  EXPECT_FALSE(behaviour->resumed);
  testing::LogCapture log;
  release.Set();
  // Frames until the worker has finished, bounded in real time rather than in frames: a loaded
  // machine may not schedule the worker for a while.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!behaviour->resumed && std::chrono::steady_clock::now() < deadline) StepFrame();
  EXPECT_TRUE(behaviour->resumed);
  EXPECT_EQ(behaviour->resumedWith, "late failure");
}

// Both ends are allowed, and z, whose bounds are equal, must be exactly 5. The fixed seed makes a
// failure repeatable.
TEST(RandomKitVectorTest, EachComponentInItsRange) {
  platform::Random::InitState(99);
  for (int i = 0; i < 500; ++i) {
    platform::Vector3 v = RandomKit::Range(platform::Vector3{0, 10, 5}, platform::Vector3{1, 20, 5});
    ASSERT_GE(v.x, 0.0f);
    ASSERT_LE(v.x, 1.0f);
    ASSERT_GE(v.y, 10.0f);
    ASSERT_LE(v.y, 20.0f);
    ASSERT_EQ(v.z, 5.0f);
  }
}

}  // namespace
}  // namespace crisp
