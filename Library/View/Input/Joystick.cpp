/*
 * Turns one pointer's press, drags and release into stick events. The press claims the pointer,
 * drags move the knob and store its limited offset in axis, Update reports that offset once per
 * frame, and Release restores the captured rest positions. axis stays in anchored-position units
 * and is divided by radius only on reading.
 */
#include "Library/View/Input/Joystick.h"

#include "Library/View/Input/ScreenPointKit.h"

namespace crisp {

void Joystick::Awake() { CaptureOrigins(); }

void Joystick::CaptureOrigins() {
  if (platform::RectTransform* knob = handle.get()) originPos = knob->anchoredPosition();
  if (platform::RectTransform* base = background.get()) originBgPos = base->anchoredPosition();
}

platform::Vector2 Joystick::Axis() const {
  // Written as a negation so that a NaN radius gives a zero axis too.
  if (!(radius > 0)) return {0, 0};
  return {axis.x / radius, axis.y / radius};
}

void Joystick::OnPointerDown(platform::ui::PointerEventData& e) {
  if (draging) return;
  draging = true;
  pointerId_ = e.pointerId;
  platform::Vector3 world;
  if (platform::RectTransform* base = background.get();
      base != nullptr && ScreenPointKit::ScreenPointToWorldPointInRectangle(base, e.position, e.pressEventCamera, world)) {
    base->SetPosition(world);
  }
  onBegin.Invoke(Axis());
}

void Joystick::OnDrag(platform::ui::PointerEventData& e) {
  if (!draging || e.pointerId != pointerId_) return;
  axis = AxisStep(e);
}

platform::Vector2 Joystick::AxisStep(const platform::ui::PointerEventData& e) {
  platform::RectTransform* knob = handle.get();
  if (knob == nullptr) return axis;
  platform::Vector3 world;
  if (ScreenPointKit::ScreenPointToWorldPointInRectangle(knob, e.position, e.pressEventCamera, world)) {
    knob->SetPosition(world);
  }
  // Reading the position back converts the world point into the anchored units that radius is
  // measured in. With a radius of 50, an offset of (60, 80) has length 100 and is cut to (30, 40),
  // which Axis reports as (0.6, 0.8).
  platform::Vector2 v = knob->anchoredPosition();
  const float length = v.magnitude();
  if (length < radius) return v;
  const float limit = radius > 0 ? radius : 0;
  // With a limit of 0 even a centred knob gets here, so the length is tested before dividing by
  // it.
  v = length > 0.00001f ? platform::Vector2{v.x / length * limit, v.y / length * limit} : platform::Vector2{0, 0};
  knob->SetAnchoredPosition(v);
  return v;
}

void Joystick::Update() {
  if (draging) onMove.Invoke(Axis());
}

void Joystick::Release() {
  draging = false;
  if (platform::RectTransform* knob = handle.get()) knob->SetAnchoredPosition(originPos);
  if (platform::RectTransform* base = background.get()) base->SetAnchoredPosition(originBgPos);
  axis = {0, 0};
  onEnd.Invoke({0, 0});
}

void Joystick::OnPointerUp(platform::ui::PointerEventData& e) {
  if (!draging || e.pointerId != pointerId_) return;
  Release();
}

// Runs even when nothing is held, so disabling an idle stick raises onEnd as well.
void Joystick::OnDisable() { Release(); }

}  // namespace crisp
