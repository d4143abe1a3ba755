/*
 * Runs a small state machine in Update: handle 0 rests, 1 shrinks and 2 grows back, and the
 * pointer handlers reset elapsed on each switch. The scale is computed from origi every frame, so
 * factors do not accumulate.
 */
#include "Library/View/Input/UIButtonEffectScale.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace crisp {

void UIButtonEffectScale::Awake() {
  ts = transform();
  origi = ts->localScale();
  handle = 0;
}

void UIButtonEffectScale::Update() {
  if (handle == 0) return;
  float factor = 1;
  elapsed += platform::Time::unscaledDeltaTime();
  if (handle == 1) {
    if (!(duration.x > 0) || elapsed > duration.x) {
      factor = scale;
      handle = 0;
    } else {
      // With scale 0.95, halfway through the time gives 0.975.
      factor = 1 + std::clamp(elapsed / duration.x, 0.0f, 1.0f) * (scale - 1);
    }
  } else {
    if (!(duration.y > 0) || elapsed > duration.y) {
      factor = 1;
      handle = 0;
    } else {
      factor = scale + std::clamp(elapsed / duration.y, 0.0f, 1.0f) * (1 - scale);
    }
  }
  ts->SetLocalScale({origi.x * factor, origi.y * factor, origi.z * factor});
}

void UIButtonEffectScale::OnDisable() {
  // ts is null until Awake has run.
  if (ts != nullptr) ts->SetLocalScale(origi);
  handle = 0;
  elapsed = 0;
}

}  // namespace crisp
