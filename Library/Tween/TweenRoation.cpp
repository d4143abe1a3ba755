/*
 * Blends the angles as plain numbers, not along the shorter arc: 350 to 10 passes 180 halfway.
 */
#include "Library/Tween/TweenRoation.h"

namespace crisp {

void TweenRoation::Start() {
  Tween::Start();
  RequireRect().SetLocalEulerAngles({0, 0, from});
}

void TweenRoation::OnUpdate(float value) { RequireRect().SetLocalEulerAngles({0, 0, from + (to - from) * value}); }

}  // namespace crisp
