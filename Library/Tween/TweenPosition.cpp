/*
 * Blends the position linearly: x going from 10 to 30 is 20 at 0.5.
 */
#include "Library/Tween/TweenPosition.h"

namespace crisp {

void TweenPosition::Start() {
  Tween::Start();
  RequireRect().SetAnchoredPosition3D(from);
}

void TweenPosition::OnUpdate(float value) { RequireRect().SetAnchoredPosition3D(from + (to - from) * value); }

}  // namespace crisp
