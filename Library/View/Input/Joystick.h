// Joystick: a virtual stick. A press places the base under the finger and starts it (onBegin);
// while held it raises onMove every frame with the knob's offset over `radius` (length at most 1);
// the release puts knob and base back and raises onEnd with (0, 0).
//
// The stick follows only the pointer that pressed it: other fingers are ignored until it is
// released. A `radius` of 0 or less keeps the knob at the centre and the axis at (0, 0).
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace crisp {

using JoyStickkEvent = platform::ui::UIEventVector2;

class Joystick : public platform::MonoBehaviour,
                 public platform::ui::IPointerDownHandler,
                 public platform::ui::IPointerUpHandler,
                 public platform::ui::IDragHandler {
 public:
  JoyStickkEvent onBegin;
  JoyStickkEvent onMove;
  JoyStickkEvent onEnd;
  platform::WeakRef<platform::RectTransform> handle;
  platform::WeakRef<platform::RectTransform> background;
  float radius = 50;
  bool draging = false;
  platform::Vector2 originPos;
  platform::Vector2 originBgPos;
  platform::Vector2 axis;

  platform::Vector2 Axis() const;
  // Remembers where knob and base rest (on creation; again for sticks wired up in code).
  void CaptureOrigins();

  void OnPointerDown(platform::ui::PointerEventData& e) override;
  void OnPointerUp(platform::ui::PointerEventData& e) override;
  void OnDrag(platform::ui::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  platform::Vector2 AxisStep(const platform::ui::PointerEventData& e);
  void Release();
  int pointerId_ = 0;
};

}  // namespace crisp
