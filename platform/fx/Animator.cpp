/*
 * Moves one motion along by the scaled frame time and samples it into the object; without curves
 * the frame update leaves the time still, while SetPlaybackTime stores it anyway.
 */
#include "platform/fx/Animator.h"

#include "platform/core/Time.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

void Animator::SetPlaybackTime(float value) {
  time_ = value;
  if (motion.curves.empty()) {
    if (logWarnings) Debug::LogWarning("Animator on " + gameObject()->name() + " has no motion to move to a time");
    return;
  }
  motion.SampleAnimation(gameObject(), time_);
}

void Animator::Update() {
  if (motion.curves.empty()) return;
  time_ += Time::deltaTime() * speed;
  motion.SampleAnimation(gameObject(), time_);
}

}  // namespace crisp::platform
