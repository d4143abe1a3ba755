// The transform of UI elements: a rectangle placed relative to its parent's rectangle.
//
// Anchors (normalised corners in the parent rectangle), pivot (normalised point of this rectangle
// that sits at the local position), anchored position (pivot offset from the anchor reference
// point) and size delta (size beyond the anchors' span) are stored; rect, offsets and the
// local position follow from them and from the parent rectangle. A parent that is not a UI
// rectangle counts as a zero-sized rectangle at its origin. Add one with
// GameObject::AddComponent<RectTransform>(), which turns the object's Transform into this kind.
#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace crisp::platform {

class RectTransform final : public Transform {
 public:
  RectTransform* asRect() override { return this; }

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  // Keeps the anchored position, so the rectangle moves around the new pivot point.
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
  void SetAnchoredPosition3D(Vector3 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Lower-left corner offset from the lower-left anchor; setting it keeps the other corner.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  // Upper-right corner offset from the upper-right anchor; setting it keeps the other corner.
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // In local space, relative to the pivot: x = -pivot.x * width.
  Rect rect() const;
  // Sets the size along one axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;

 protected:
  void LocalPositionAssigned() override;
  void ParentChanged() override;

 private:
  friend class GameObject;
  Rect ParentRect() const;
  Vector2 AnchorReference() const;  // pivot point of the anchors in the parent's local space
  void Reposition();                // local position from the anchored values
  void RectChanged();               // own geometry changed: children re-anchor

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
};

}  // namespace crisp::platform
