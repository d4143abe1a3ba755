/*
 * Keeps the clock of an interpolation and turns elapsed time into a blend weight, directly or
 * through a curve.
 */
#include "Library/Core/TickLerp.h"

namespace crisp {

void TickLerp::Setup(float duration_, platform::Value userData_, const platform::AnimationCurve* curve_,
                     EvaluateMode mode) {
  duration = duration_;
  userData = std::move(userData_);
  evaluateMode = mode;
  elapsed = 0;
  hasCurve = curve_ != nullptr;
  // Without a curve, a reused record may still hold an old curve and length; hasCurve keeps
  // Advance from reading them.
  if (hasCurve) {
    curve = *curve_;
    length = curve.LastKeyTime();
  }
}

bool TickLerp::Advance(float delta, float* t) {
  elapsed += delta;
  if (elapsed > duration) return false;
  if (!hasCurve) {
    *t = duration > 0 ? elapsed / duration : 1.0f;
  } else {
    *t = curve.Evaluate(platform::CurveTime(evaluateMode, elapsed, duration, length));
  }
  return true;
}

}  // namespace crisp
