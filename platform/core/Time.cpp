/*
 * Reads real time from the current engine, giving 0 when there is none, and resets the shared
 * frame values, with the scale returning to 1.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace crisp::platform {

double Time::realtimeSinceStartupAsDouble() {
  Engine* engine = Engine::Current();
  return engine ? engine->realtimeSinceStartup() : 0.0;
}

void Time::SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0.0 : double(scale); }

void Time::Reset() {
  time_ = deltaTime_ = unscaledDeltaTime_ = unscaledTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
}

}  // namespace crisp::platform
