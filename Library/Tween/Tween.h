// Tween: base of the components that animate one property of their own UI element over time by an
// animation curve (TweenColor, TweenPosition, TweenRoation, TweenScale). The base owns the timing:
// an optional delay, a duration, play once, loop or ping-pong, a curve evaluated stretched over the
// duration or repeating at its own speed, a cap on one frame's time step, scaled or unscaled time.
// Each frame it hands the curve's value to OnUpdate, where the subclass blends from → to (not
// clamped: curve values outside 0..1 overshoot).
//
// Lifecycle: runs by itself while enabled; every enabling restarts it from the beginning (delay
// included) and shows the `from` value at once. The curve's length is read once, before the first
// frame update. Independent of the tick scheduler. Main thread only.
//
// Subclasses other than TweenColor need their own transform to be a RectTransform; without one
// they fail (an exception, which the engine logs) whenever they apply a value.
#pragma once

#include <cstdint>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/EvaluateMode.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/RectTransform.h"

namespace crisp {

using platform::EvaluateMode;

enum class TweenMode : int32_t {
  Once = 1,
  Loop = 2,
  Pinpong = 3,
};

class Tween : public platform::MonoBehaviour {
 public:
  TweenMode tweenMode = TweenMode::Once;
  float elapsed = 0;  // seconds into the current phase
  float delay = 0;
  float duration = 1;
  platform::AnimationCurve curve;  // linear from (0, 0) to (1, 1)
  EvaluateMode animationMode = EvaluateMode::Stretch;
  bool ignoreTimeScale = true;
  float threshold = 0.33f;  // the largest time step taken in one frame, seconds
  platform::RectTransform* rt = nullptr;
  // The step run each frame: delaying, forward or backward.
  void (Tween::*handle)(float dt) = nullptr;
  float length = 0;  // time of the curve's last key

 protected:
  Tween() = default;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  // Applies the blend for curve value `value`.
  virtual void OnUpdate(float value) { (void)value; }

  // The UI rectangle, or a failure naming the component when there is none.
  platform::RectTransform& RequireRect() const;

 private:
  void Delaying(float dt);
  void Forward(float dt);
  void Backward(float dt);
  void Apply();
};

}  // namespace crisp
