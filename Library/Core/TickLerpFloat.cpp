/*
 * Feeds a callback with numbers blended between two ends, using the weight from Advance.
 */
#include "Library/Core/TickLerpFloat.h"

namespace crisp {

TickLerpFloat* TickLerpFloat::Get(float from, float to, float duration, TickFloatCallback callback,
                                  platform::Value userData, const platform::AnimationCurve* curve,
                                  EvaluateMode evaluateMode) {
  TickLerpFloat* tick = Take();
  tick->Setup(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->to = to;
  return tick;
}

bool TickLerpFloat::OnTick(float delta) {
  float t = 0;
  if (!Advance(delta, &t)) {
    callback(userData, to);
    return false;
  }
  // From 10 to 20, weight 0.25 gives 12.5, while a curve weight of 1.2 gives 22 until the closing
  // step reports 20.
  callback(userData, from + t * (to - from));
  return true;
}

}  // namespace crisp
