// The frame: phase order, time, the real loop and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "platform/app/Application.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/thread/MainThreadDispatcher.h"

namespace crisp::platform {
namespace {

// Drives whole frames and checks what happens in them: the order of phases, the time values each
// frame sees, the loop that runs until a quit, and allocations once frames are steady. For the
// order test, a probe behaviour, a render hook and a posted task all append to one list of
// strings, which is then compared as a whole. The probe reaches that list through this global
// pointer, which the fixture sets before a test creates objects and clears last.
std::vector<std::string>* gPhases = nullptr;

class PhaseProbe : public MonoBehaviour {
 public:
  void Start() override { gPhases->push_back("Start"); }
  void Update() override {
    gPhases->push_back("Update");
    // Without this flag every Update would start another coroutine and the second frame would
    // record an extra "EndOfFrame".
    if (!routineStarted) {
      routineStarted = true;
      StartCoroutine(Waits());
    }
  }
  void LateUpdate() override { gPhases->push_back("LateUpdate"); }
  void OnDestroy() override { gPhases->push_back("Destroy"); }

 private:
  Routine Waits() {
    co_await WaitForEndOfFrame::Shared();
    gPhases->push_back("EndOfFrame");
    co_await WaitForNextFrame{};
    gPhases->push_back("NextFrame");
  }
  bool routineStarted = false;
};

class EngineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gPhases = &phases;
  }
  void TearDown() override {
    // The base teardown comes first: a probe destroyed during it still writes to the list through
    // gPhases.
    EngineFixture::TearDown();
    gPhases = nullptr;
  }
  std::vector<std::string> phases;
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInOrder) {
  auto* probe = GameObject::CreateWith<PhaseProbe>("probe");
  engine().SetRenderHook([&] { phases.push_back("Render " + std::to_string(Time::frameCount())); });
  MainThreadDispatcher::Shared().Post([&] { phases.push_back("Dispatched"); });
  StepFrame();
  Object::Destroy(probe->gameObject());
  StepFrame();
  // The routine waiting for the next frame resumes between Update and LateUpdate. Destroy is
  // called before the second step, yet "Destroy" comes last, because destruction waits for the end
  // of that frame. The render hook sees frame 0 first, so the count rises only after rendering.
  EXPECT_EQ(phases, (std::vector<std::string>{"Dispatched", "Start", "Update", "LateUpdate", "Render 0", "EndOfFrame",
                                              "Update", "NextFrame", "LateUpdate", "Render 1", "Destroy"}));
  EXPECT_EQ(Time::frameCount(), 2);
}

// Game time adds up scaled steps: 0.5 * 1, then 0.25 * 2, then 0.25 * 0, giving 0.5, 1.0 and 1.0.
// Real time ignores the scale: 0.5 + 0.25 + 0.25 = 1.0.
TEST_F(EngineTest, TimeIsFixedAtFrameStartAndScaled) {
  struct Sample {
    float time, delta, unscaled;
    int frame;
  };
  std::vector<Sample> samples;
  engine().SetRenderHook([&] { samples.push_back({Time::time(), Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount()}); });
  const double startReal = Time::realtimeSinceStartupAsDouble();
  StepFrame(0.5);
  Time::SetTimeScale(2);
  StepFrame(0.25);
  Time::SetTimeScale(0);
  StepFrame(0.25);
  Time::SetTimeScale(-1);  // clamped
  EXPECT_EQ(Time::timeScale(), 0);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_FLOAT_EQ(samples[0].time, 0.5f);
  EXPECT_FLOAT_EQ(samples[1].time, 1.0f);
  EXPECT_FLOAT_EQ(samples[1].delta, 0.5f);
  EXPECT_FLOAT_EQ(samples[1].unscaled, 0.25f);
  EXPECT_FLOAT_EQ(samples[2].time, 1.0f);
  EXPECT_FLOAT_EQ(samples[2].delta, 0.0f);
  EXPECT_EQ(samples[2].frame, 2);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble() - startReal, 1.0);
  AdvanceRealTime(2);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble() - startReal, 3.0);  // readable between frames
}

class Quitter : public MonoBehaviour {
 public:
  int updates = 0;
  bool quitHook = false;
  void Update() override {
    // Asks for the quit from inside a frame; 7 is the exit code that Run must hand back.
    if (++updates == 3) Application::Quit(7);
  }
  void OnApplicationQuit() override { quitHook = true; }
};

TEST_F(EngineTest, RunLoopsOnTheClockUntilQuitAndRunsQuitHooks) {
  // A quit request is static state, so it is cleared before Run, which a leftover one could end
  // early, and again afterwards.
  Application::ClearQuitRequest();
  auto* quitter = GameObject::CreateWith<Quitter>("q");
  engine().SetTargetFrameRate(0);
  EXPECT_EQ(engine().Run(), 7);
  EXPECT_EQ(quitter->updates, 3);
  EXPECT_TRUE(quitter->quitHook);
  // The frame that asked to quit is completed and counted, hence 3 and not 2.
  EXPECT_EQ(Time::frameCount(), 3);
  Application::ClearQuitRequest();
}

class Busy : public MonoBehaviour {
 public:
  int n = 0;
  void Update() override { ++n; }
  void LateUpdate() override { --n; }
};

TEST_F(EngineTest, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 200; ++i) GameObject::CreateWith<Busy>("busy");
  // Lets first-frame work such as Start and growing buffers happen before counting begins.
  StepFrames(3);
  testing::AllocationCounter counter;
  StepFrames(10);
  // 200 behaviours over ten frames make 2000 Update and 2000 LateUpdate calls, and not one may
  // allocate.
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
}  // namespace crisp::platform
