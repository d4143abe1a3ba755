/*
 * Turns presses, drags and directional moves into a value and mirrors it in the anchors of the
 * fill and handle rectangles. Pointer input becomes a fraction of the rectangle's length, a move
 * becomes a step, and both end in Set, which limits the value, drops an unchanged one, updates the
 * visuals and then raises the event. Since Set stops at an unchanged value, setters that alter how
 * a value is shown refresh the visuals themselves.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RectTransform.h"
#include "platform/ui/CanvasSpace.h"

namespace crisp::platform::ui {

void Slider::SetRange(float min, float max) {
  minValue_ = min;
  maxValue_ = max;
  Set(value_, true);
  // Needed even when the value survives: 5 stays 5 going from 0..10 to 0..20, but its fraction
  // drops from 0.5 to 0.25.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // Swapped ends work too, as the signs cancel: 2.5 in 10..0 gives -7.5 / -10 = 0.75.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  // NaN passes through std::clamp and never equals the stored value, so it is replaced by the
  // lower end.
  v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 min{0, 0}, max{1, 1};
    if (reversed())
      min[axis] = 1 - n;
    else
      max[axis] = n;
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 min{0, 0}, max{1, 1};
    min[axis] = max[axis] = reversed() ? 1 - n : n;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

void Slider::UpdateFromPointer(Vector2 screenPoint) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const Vector2 local = CanvasSpace::ScreenToLocal(*rt, screenPoint);
  const int axis = horizontal() ? 0 : 1;
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0) return;
  float n = ((axis == 0 ? local.x - r.xMin() : local.y - r.yMin())) / length;
  // A press 50 into a length of 200 gives 0.25, or 0.75 when reversed.
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
  if (!IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  const float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
  const bool alongAxis = horizontal() ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                                      : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
  if (!alongAxis) {
    Selectable::OnMove(e);
    return;
  }
  const bool increase = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
  // With min below max, Right on a RightToLeft slider lowers the value and Down on a TopToBottom
  // one raises it.
  SetValue(value_ + ((increase != reversed()) ? step : -step));
  e.Use();
}

}  // namespace crisp::platform::ui
