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
    elapsed = 0;
    handle = &Tween::Forward;
  }
}

void Tween::Forward(float dt) {
  elapsed += dt;
  if (elapsed >= duration) {
    switch (tweenMode) {
      case TweenMode::Pinpong:
        handle = &Tween::Backward;
        break;
      case TweenMode::Loop:
        elapsed = 0;
        break;
      default:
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

void Tween::Apply() { OnUpdate(curve.Evaluate(platform::CurveTime(animationMode, elapsed, duration, length))); }

platform::RectTransform& Tween::RequireRect() const {
  if (rt == nullptr) throw std::logic_error(TypeName() + " on \"" + name() + "\" needs a RectTransform");
  return *rt;
}

}  // namespace crisp
