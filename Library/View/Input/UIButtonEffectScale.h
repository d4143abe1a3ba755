// Press feedback by scaling: shrinks to `scale` over duration.x seconds while pressed and grows
// back to the rest scale over duration.y seconds after the release (always from `scale`), in
// unscaled time. A duration of 0 or less jumps to the end.
#pragma once

#include <cstdint>

#include "platform/core/MonoBehaviour.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/EventHandlers.h"

namespace crisp {

class UIButtonEffectScale : public platform::MonoBehaviour,
                            public platform::ui::IPointerDownHandler,
                            public platform::ui::IPointerUpHandler {
 public:
  float scale = 0.95f;
  platform::Vector2 duration{0.02f, 0.03f};
  platform::Transform* ts = nullptr;
  platform::Vector3 origi{1, 1, 1};
  int32_t handle = 0;
  float elapsed = 0;

  void OnPointerDown(platform::ui::PointerEventData&) override {
    handle = 1;
    elapsed = 0;
  }
  void OnPointerUp(platform::ui::PointerEventData&) override {
    handle = 2;
    elapsed = 0;
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace crisp
