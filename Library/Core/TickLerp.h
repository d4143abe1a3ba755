// TickLerp: the timing shared by the interpolating ticks (TickLerpFloat, TickLerpVector3,
// TickLerpBezier). Every step adds the delta to `elapsed`; once it exceeds `duration` the tick
// reports `to` and finishes, otherwise it reports the blend at weight t: elapsed / duration without
// a curve, else the curve's value at the mapped time (EvaluateMode). A weight outside 0..1 from a
// curve extrapolates.
//
// The curve given to Get is copied into the tick (a pooled tick reuses its key storage), so the
// caller's curve need not outlive it.
#pragma once

#include "Library/Core/Tick.h"

namespace crisp {

class TickLerp : public Tick {
 public:
  void OnEnter() override { elapsed = 0; }

  platform::AnimationCurve curve;
  bool hasCurve = false;
  EvaluateMode evaluateMode = EvaluateMode::Stretch;
  float length = 0;  // time of the curve's last key, taken at setup
  float duration = 0;
  float elapsed = 0;
  platform::Value userData;

 protected:
  // Sets the run up; the handle was taken with the record (PooledTick::Take).
  void Setup(float duration, platform::Value userData, const platform::AnimationCurve* curve, EvaluateMode mode);
  // Advances by delta: false when the run is over (report `to` and finish), else *t is the weight.
  bool Advance(float delta, float* t);
};

}  // namespace crisp
