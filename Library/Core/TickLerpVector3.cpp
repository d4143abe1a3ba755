/*
 * Feeds a callback with positions on the straight line between two vectors, using the weight that
 * Advance derives from the gathered time.
 */
#include "Library/Core/TickLerpVector3.h"

namespace crisp {

TickLerpVector3* TickLerpVector3::Get(const platform::Vector3& from, const platform::Vector3& to, float duration,
                                      TickVector3Callback callback, platform::Value userData,
                                      const platform::AnimationCurve* curve, EvaluateMode evaluateMode) {
  TickLerpVector3* tick = Take();
  tick->Setup(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->to = to;
  return tick;
}

bool TickLerpVector3::OnTick(float delta) {
  float t = 0;
  if (!Advance(delta, &t)) {
    // Passes the target itself, so a curve that does not end at 1 still lands on it.
    callback(userData, to);
    return false;
  }
  callback(userData, from + (to - from) * t);
  return true;
}

}  // namespace crisp
