/*
 * Multiplies the scale captured in Awake, not the current one, by the blended factor, so
 * successive frames do not compound.
 */
#include "Library/Tween/TweenScale.h"

namespace crisp {

void TweenScale::Awake() {
  Tween::Awake();
  origi = transform()->localScale();
}

void TweenScale::Start() {
  Tween::Start();
  RequireRect().SetLocalScale(origi * from);
}

void TweenScale::OnUpdate(float value) { RequireRect().SetLocalScale(origi * (from + (to - from) * value)); }

}  // namespace crisp
