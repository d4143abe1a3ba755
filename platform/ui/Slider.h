// Slider: a value between minValue and maxValue set by pressing or dragging along the slider's
// rectangle (or by moves from the keyboard: a tenth of the range, or 1 with whole numbers). The
// fill rectangle stretches to the value and the handle sits at it.
#pragma once

#include <cstdint>

#include "platform/core/RectTransform.h"
#include "platform/core/WeakRef.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"


namespace crisp::platform::ui {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  Slider() = default;
  UIEventFloat onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);

  float value() const { return value_; }
  // Clamped (and rounded with whole numbers); raises onValueChanged when it changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnMove(AxisEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(Vector2 screenPoint);
  bool horizontal() const { return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft; }
  bool reversed() const { return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom; }
  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  WeakRef<RectTransform> fillRect_, handleRect_;
};

}  // namespace crisp::platform::ui
