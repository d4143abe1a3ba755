/*
 * Moves a point along a curve with one control point: Advance yields the weight for the step, and
 * Point turns it into the position given to the callback.
 */
#include "Library/Core/TickLerpBezier.h"

namespace crisp {

TickLerpBezier* TickLerpBezier::Get(const platform::Vector3& from, const platform::Vector3& middle,
                                    const platform::Vector3& to, float duration, TickVector3Callback callback,
                                    platform::Value userData, const platform::AnimationCurve* curve,
                                    EvaluateMode evaluateMode) {
  TickLerpBezier* tick = Take();
  tick->Setup(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->middle = middle;
  tick->to = to;
  return tick;
}

platform::Vector3 TickLerpBezier::Point(const platform::Vector3& from, const platform::Vector3& middle,
                                        const platform::Vector3& to, float t) {
  // For one component with from 0, middle 10, to 0 and t 0.5, a and b are both 5, so the result is
  // 5, halfway to the control value.
  const platform::Vector3 a = from * (1 - t) + middle * t;
  const platform::Vector3 b = middle * (1 - t) + to * t;
  return a * (1 - t) + b * t;
}

bool TickLerpBezier::OnTick(float delta) {
  float t = 0;
  if (!Advance(delta, &t)) {
    callback(userData, to);
    return false;
  }
  callback(userData, Point(from, middle, to, t));
  return true;
}

}  // namespace crisp
