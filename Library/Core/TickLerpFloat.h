// TickLerpFloat: reports from + t × (to − from) every step for `duration` seconds, the last time
// exactly `to` (see TickLerp). The callback must be set.
#pragma once

#include "Library/Core/PooledTick.h"
#include "Library/Core/TickLerp.h"

namespace crisp {

class TickLerpFloat : public PooledTick<TickLerpFloat, TickLerp> {
 public:
  [[nodiscard]] static TickLerpFloat* Get(float from, float to, float duration, TickFloatCallback callback,
                            platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                            EvaluateMode evaluateMode = EvaluateMode::Stretch);

  bool OnTick(float delta) override;

  TickFloatCallback callback;
  float from = 0;
  float to = 0;
};

}  // namespace crisp
