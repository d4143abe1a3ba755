#include "DemoGame.h"

#include "FixedPointPhysics/FixedPoint64.h"
#include "Library/Core/Log.h"
#include "platform/app/Application.h"
#include "platform/module/ModuleEntry.h"
#include "platform/reflect/Reflect.h"

namespace demo {

using crisp::FixedPoint64;
using crisp::FixedPointVector2;

FixedPointVector2 DemoGame::Simulate(std::int64_t steps) {
  // Semi-implicit Euler around a unit attractor at the origin: v += -p * dt; p += v * dt.
  const FixedPoint64 dt = FixedPoint64::FromRaw(FixedPoint64::ONE / 64);
  FixedPointVector2 position(FixedPoint64(1), FixedPoint64(0));
  FixedPointVector2 velocity(FixedPoint64(0), FixedPoint64(1));
  for (std::int64_t i = 0; i < steps; ++i) {
    velocity = velocity - position * dt;
    position = position + velocity * dt;
  }
  return position;
}

void DemoGame::Start() { crisp::Log::Info("demo game: orbit simulation started"); }

void DemoGame::Update() {
  if (quitAfterFrames > 0 && ++frames_ == quitAfterFrames) {
    crisp::Log::Info("demo game: done after", frames_, "frames, position", Simulate(steps_).ToString());
    crisp::platform::Application::Quit(0);
  }
  steps_ += stepsPerFrame;
  if (steps_ % 240 == 0) {
    const auto p = Simulate(steps_);
    crisp::Log::Info("demo game: step", steps_, "position", p.ToString());
  }
}

}  // namespace demo

CRISP_MODULE_EXPORT void CrispModuleRegisterTypes() {
  crisp::platform::Reflect<demo::DemoGame>("DemoGame")
      .Base<crisp::platform::MonoBehaviour>()
      .Field<&demo::DemoGame::stepsPerFrame>("stepsPerFrame")
      .Field<&demo::DemoGame::quitAfterFrames>("quitAfterFrames");
}
