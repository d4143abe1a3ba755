// TickLerpVector3: reports from + t × (to − from), per component, every step for `duration`
// seconds, the last time exactly `to` (see TickLerp). The callback must be set.
#pragma once

#include "Library/Core/PooledTick.h"
#include "Library/Core/TickLerp.h"

namespace crisp {

class TickLerpVector3 : public PooledTick<TickLerpVector3, TickLerp> {
 public:
  [[nodiscard]] static TickLerpVector3* Get(const platform::Vector3& from, const platform::Vector3& to, float duration,
                              TickVector3Callback callback, platform::Value userData = {},
                              const platform::AnimationCurve* curve = nullptr,
                              EvaluateMode evaluateMode = EvaluateMode::Stretch);

  bool OnTick(float delta) override;

  TickVector3Callback callback;
  platform::Vector3 from;
  platform::Vector3 to;
};

}  // namespace crisp
