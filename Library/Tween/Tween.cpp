/*
 * Drives the animation through a member-function pointer called once per frame. Each step advances
 * elapsed and may install the step for the next frame; the forward and backward steps also sample
 * the curve and pass the value to the subclass. The steps share elapsed, so whoever switches phase
 * must leave it where the next phase begins.
 */
#include "Library/Tween/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Time.h"

namespace crisp {

void Tween::Awake() { rt = transform()->asRect(); }

void Tween::Start() { length = curve.LastKeyTime(); }

void Tween::OnEnable() {
  elapsed = 0;
  handle = delay > 0 ? &Tween::Delaying : &Tween::Forward;
  if (rt != nullptr) OnUpdate(0);
}

void Tween::Update() {
  const float frame = ignoreTimeScale ? platform::Time::unscaledDeltaTime() : platform::Time::deltaTime();
  (this->*handle)(std::min(threshold, frame));
}

void Tween::Delaying(float dt) {
  elapsed += dt;
  if (elapsed > delay) {
    // Time beyond the delay is dropped: with a delay of 0.5 and elapsed at 0.6, the next frame
    // starts Forward from 0.
    elapsed = 0;
    handle = &Tween::Forward;
  }
}

void Tween::Forward(float dt) {
  elapsed += dt;
  if (elapsed >= duration) {
    switch (tweenMode) {
      case TweenMode::Pinpong:
        // The overshoot stays in elapsed, so Backward counts down from, say, 1.1 with a duration
        // of 1.
        handle = &Tween::Backward;
        break;
      case TweenMode::Loop:
        elapsed = 0;
        break;
      default:
        // Once stays in Forward, pinned to the end, and writes the final value again on every
        // enabled frame.
        elapsed = duration;
        break;
    }
  }
  Apply();
}

void Tween::Backward(float dt) {
  elapsed -= dt;
  if (elapsed <= 0) {
    elapsed = 0;
    handle = &Tween::Forward;
  }
  Apply();
}

void Tween::Apply() {
  // Stretch scales first and divides last (length × elapsed / duration); the ticks divide first, so
  // the shared mapping serves Wrap only. A zero duration maps to the curve's end.
  float t = 0;
  if (animationMode == EvaluateMode::Stretch) {
    t = duration > 0 ? length * elapsed / duration : length;
  } else {
    t = platform::CurveTime(animationMode, elapsed, duration, length);
  }
  OnUpdate(curve.Evaluate(t));
}

platform::RectTransform& Tween::RequireRect() const {
  if (rt == nullptr) throw std::logic_error(TypeName() + " on \"" + name() + "\" needs a RectTransform");
  return *rt;
}

}  // namespace crisp
