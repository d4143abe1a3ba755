// A live engine on a manual clock for tests: frames advance only when the test steps them.
//
//   class MyTest : public crisp::testing::EngineFixture {};
//   TEST_F(MyTest, X) { auto* go = platform::GameObject::Create("a"); StepFrames(3, 0.1); }
//
// The engine is created in SetUp and destroyed in TearDown (every scene object's OnDisable and
// OnDestroy run then). Also usable as a plain member through EngineHarness.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"

namespace crisp::testing {

class EngineHarness {
 public:
  EngineHarness();
  ~EngineHarness();

  platform::Engine& engine() { return *engine_; }
  platform::ManualClock& clock() { return *clock_; }

  // Advances the manual clock by `dt` seconds and runs one frame with that delta.
  void StepFrame(double dt = 1.0 / 60.0);
  void StepFrames(int count, double dt = 1.0 / 60.0);
  // Moves real time only (between frames), for real-time waits.
  void AdvanceRealTime(double seconds) { clock_->Advance(seconds); }

 private:
  platform::ManualClock* clock_;
  std::unique_ptr<platform::Engine> engine_;
};

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { harness_ = std::make_unique<EngineHarness>(); }
  void TearDown() override { harness_.reset(); }

 public:  // scenario tables call these through the fixture

  platform::Engine& engine() { return harness_->engine(); }
  platform::ManualClock& clock() { return harness_->clock(); }
  void StepFrame(double dt = 1.0 / 60.0) { harness_->StepFrame(dt); }
  void StepFrames(int count, double dt = 1.0 / 60.0) { harness_->StepFrames(count, dt); }
  void AdvanceRealTime(double seconds) { harness_->AdvanceRealTime(seconds); }
  // Steps frames of `dt` until `done` holds, for work that completes on other threads (network,
  // workers); gives up after a generous bound of real time and returns false.
  bool StepUntil(const std::function<bool()>& done, double dt = 1.0 / 60.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      StepFrame(dt);
    }
    return true;
  }
  // Destroys the engine now (to test teardown hooks); later calls to engine() are invalid.
  void ShutDownEngine() { harness_.reset(); }

 private:
  std::unique_ptr<EngineHarness> harness_;
};

}  // namespace crisp::testing
