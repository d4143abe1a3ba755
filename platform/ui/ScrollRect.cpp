/*
 * Moves a content rectangle inside a viewport. Drag and wheel handlers work out a wanted anchored
 * position, correct it at the edges where the movement type asks for it, and pass it to
 * SetContentAnchoredPosition, which holds locked axes still and reports the move. LateUpdate
 * springs back or glides while no drag runs, measures the speed during a drag and tells listeners
 * when the normalized position changed. Limits are tested in the viewport's local space, and
 * anchored position changes are taken to have the same units there.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasSpace.h"

namespace crisp::platform::ui {

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return rectTransform();
}

Rect ScrollRect::ViewBounds() const {
  const RectTransform* v = viewport();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  const RectTransform* c = content_.get();
  const RectTransform* v = viewport();
  if (!c || !v) return {};
  // Goes through world space, so a scale or rotation between content and viewport shows in the
  // bounds.
  const Matrix4x4 toView = v->worldToLocalMatrix() * c->localToWorldMatrix();
  return CanvasSpace::Bounds(toView, c->rect());
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Rect view = ViewBounds();
  Rect content = ContentBounds();
  content.x += delta.x;
  content.y += delta.y;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    const float cMin = content.min()[axis], cMax = content.max()[axis];
    const float vMin = view.min()[axis], vMax = view.max()[axis];
    // A content smaller than the view stays at the view's top (vertical) or left (horizontal).
    if (cMax - cMin <= vMax - vMin) {
      offset[axis] = axis == 1 ? vMax - cMax : vMin - cMin;
    } else if (cMin > vMin) {
      // With the view at 0 to 100 and the content at 20 to 220, the gap of 20 gives an offset of
      // -20.
      offset[axis] = vMin - cMin;
    } else if (cMax < vMax) {
      offset[axis] = vMax - cMax;
    }
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly and approaches viewSize: 100 units too far in a view of 200 show as
  // about 43.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position == current) return;
  c->SetAnchoredPosition(position);
  OnContentMoved();
}

float ScrollRect::NormalizedPosition(int axis) const {
  const Rect view = ViewBounds(), content = ContentBounds();
  const float contentSize = content.size()[axis], viewSize = view.size()[axis];
  if (contentSize <= viewSize) return view.min()[axis] > content.min()[axis] ? 1.0f : 0.0f;
  // Content from -150 to 250 in a view from 0 to 100 gives 150 / 300 = 0.5. The return above keeps
  // the divisor positive.
  return (view.min()[axis] - content.min()[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content_.get();
  if (!c) return;
  const Rect view = ViewBounds(), content = ContentBounds();
  const float hidden = content.size()[axis] - view.size()[axis];
  const float targetMin = view.min()[axis] - value * hidden;
  const float shift = targetMin - content.min()[axis];
  if (std::fabs(shift) < 0.001f) return;
  Vector2 position = c->anchoredPosition();
  position[axis] += shift;
  // Written directly and not through SetContentAnchoredPosition, so this moves a locked axis too.
  c->SetAnchoredPosition(position);
  velocity_[axis] = 0;
  OnContentMoved();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // A press stops a glide in progress, even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsActive() || !content_.get()) return;
  pointerStartLocal_ = CanvasSpace::ScreenToLocal(*viewport(), e.position);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !IsActive() || !content_.get()) return;
  const Vector2 local = CanvasSpace::ScreenToLocal(*viewport(), e.position);
  // Counted from the start of the drag, not from the last event, so corrections at the edges do
  // not add up.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = ViewBounds();
    // Past an edge the content follows the pointer less and less.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // velocity_ is kept, so LateUpdate can carry on with the speed measured during the drag.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActive() || !content_.get()) return;
  Vector2 delta = e.scrollDelta;
  // Wheel up shows what is above: the content moves down.
  delta.y *= -1;
  if (vertical && !horizontal) {
    // A one-axis view takes the stronger wheel direction, so a sideways wheel scrolls it too.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Without this the first frame after enabling again could measure a speed from an old position.
  hasPrevious_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        // Spring back within about `elasticity` seconds (critically damped).
        float speed = velocity_[axis];
        const float smooth = std::max(0.0001f, elasticity);
        const float omega = 2.0f / smooth;
        const float x = omega * dt;
        // Approximates e to the power of minus x. With elasticity 0.1, dt 0.02 and no speed yet, x
        // is 0.4 and exp about 0.67, so a content 20 units out is about 18.8 out after this step.
        const float exp = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        const float change = -offset[axis];
        const float temp = (speed + omega * change) * dt;
        speed = (speed - omega * temp) * exp;
        float moved = (change + temp) * exp;  // remaining distance to the target
        position[axis] = position[axis] + offset[axis] + moved;
        // The curve alone would only creep towards the edge; this snap ends the motion.
        if (std::fabs(moved) < 0.01f) position[axis] = c->anchoredPosition()[axis] + offset[axis], speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // Raising to dt makes the slowing independent of the frame rate: at a rate of 0.135, 1000
        // units per second become 135 after one second.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      const Vector2 clamp = CalculateOffset(position - c->anchoredPosition());
      position = position + clamp;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // The release speed: a smoothed measure of the content's speed while dragged.
    const Vector2 now = c->anchoredPosition();
    if (hasPrevious_) {
      const Vector2 measured = (now - previousPosition_) / dt;
      // A frame of 0.02 s moves velocity_ a fifth of the way to the measured speed, so one uneven
      // frame has little effect on the release.
      velocity_ = Vector2::Lerp(velocity_, measured, std::min(1.0f, dt * 10));
    }
  }
  previousPosition_ = c->anchoredPosition();
  hasPrevious_ = true;
  const Vector2 normalized = normalizedPosition();
  if (normalized != lastReported_) {
    // Stored before the call, so a move made by a listener is compared with this value on the next
    // frame.
    lastReported_ = normalized;
    onValueChanged.Invoke(normalized);
  }
}

}  // namespace crisp::platform::ui
