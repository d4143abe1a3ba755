/*
 * Runs a test engine on a manual clock: each step moves the clock, then runs one frame with the
 * same delta.
 */
#include "EngineFixture.h"

namespace crisp::testing {

EngineHarness::EngineHarness() {
  auto clock = std::make_unique<platform::ManualClock>(1000.0);
  // Kept as a raw pointer because the move below hands ownership to the engine.
  clock_ = clock.get();
  engine_ = std::make_unique<platform::Engine>(std::move(clock));
}

EngineHarness::~EngineHarness() { engine_.reset(); }

void EngineHarness::StepFrame(double dt) {
  clock_->Advance(dt);
  engine_->Step(dt);
}

void EngineHarness::StepFrames(int count, double dt) {
  for (int i = 0; i < count; ++i) StepFrame(dt);
}

}  // namespace crisp::testing
