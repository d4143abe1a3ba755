// ScrollRect: a viewport that shows part of a larger content rectangle, moved by dragging, by the
// mouse wheel and by setting the normalized position. Released with speed it keeps moving
// (inertia, slowing by decelerationRate per second); past the edges it springs back (Elastic),
// stops (Clamped) or goes on (Unrestricted). Time is real time (unscaled), stepped in LateUpdate.
//
// Normalized positions: 0 is the content's left / bottom edge at the viewport's, 1 its right /
// top edge; a content no larger than the viewport reports 0 (1 when it sits above the bottom).
#pragma once

#include <cstdint>

#include "platform/core/RectTransform.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Rect.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UIEvent.h"


namespace crisp::platform::ui {

enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ScrollRect() = default;
  UIEventVector2 onValueChanged;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // The viewport; its own rectangle when none is set.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v) { viewport_ = v; }
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
  }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  // The content's bounds in the viewport's local space, and the viewport's rectangle.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  // How far the content must move to be back inside the limits after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  virtual void SetContentAnchoredPosition(Vector2 position);
  // Called after the content moved (recycling views refill here).
  virtual void OnContentMoved() {}

 private:
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  static float RubberDelta(float overStretching, float viewSize);

  WeakRef<RectTransform> content_;
  WeakRef<RectTransform> viewport_;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
  Vector2 lastReported_{-1, -1};
};

}  // namespace crisp::platform::ui
