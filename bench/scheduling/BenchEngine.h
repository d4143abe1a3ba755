// One engine for the whole benchmark program: the services live on its scene objects. Frame
// updates are called directly, so the engine's own frame work is not measured.
#pragma once

#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"

namespace crisp::bench {

inline platform::Engine& BenchEngine() {
  static auto* engine = new platform::Engine(std::make_unique<platform::ManualClock>(0.0));
  return *engine;
}

}  // namespace crisp::bench
