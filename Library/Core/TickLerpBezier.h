// TickLerpBezier: reports the point of the quadratic Bézier curve from `from` through the control
// point `middle` to `to` at weight t every step for `duration` seconds, the last time exactly `to`
// (see TickLerp). The callback must be set.
#pragma once

#include "Library/Core/PooledTick.h"
#include "Library/Core/TickLerp.h"

namespace crisp {

class TickLerpBezier : public PooledTick<TickLerpBezier, TickLerp> {
 public:
  [[nodiscard]] static TickLerpBezier* Get(const platform::Vector3& from, const platform::Vector3& middle,
                             const platform::Vector3& to, float duration, TickVector3Callback callback,
                             platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                             EvaluateMode evaluateMode = EvaluateMode::Stretch);

  // The point at weight t: the blend of (from→middle) and (middle→to), each blended at t.
  static platform::Vector3 Point(const platform::Vector3& from, const platform::Vector3& middle,
                                 const platform::Vector3& to, float t);

  bool OnTick(float delta) override;

  TickVector3Callback callback;
  platform::Vector3 from;
  platform::Vector3 middle;
  platform::Vector3 to;
};

}  // namespace crisp
