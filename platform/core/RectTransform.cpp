/*
 * Keeps localPosition_ in step with a layout given by anchors, pivot, size delta and anchored
 * position. The rect is not stored but computed on demand up the parent chain; the x and y of
 * localPosition_ are stored, so setters call Reposition for this transform and RectChanged for the
 * rects below when their inputs change. Assigning the local position works the other way and
 * derives anchoredPosition_ from it.
 */
#include "platform/core/RectTransform.h"

#include "platform/core/GameObject.h"

namespace crisp::platform {

Rect RectTransform::ParentRect() const {
  if (Transform* p = parent())
    if (RectTransform* rect = p->asRect()) return rect->rect();
  return {};
}

// The point in the parent's space from which anchoredPosition_ is measured. With anchors 0 and 1,
// pivot 0.25 and a parent spanning -100 to 100 in x, the anchor is 0.25 and the result -100 + 200
// * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
  const Rect parentRect = ParentRect();
  const Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                       anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return parentRect.position() + Vector2::Scale(parentRect.size(), anchor);
}

// The origin is the pivot. For a parent 200 wide, anchors 0.25 and 0.75, size delta 20 and pivot
// 0.5, the width is 200 * 0.5 + 20 = 120 and x runs from -60 to 60.
Rect RectTransform::rect() const {
  const Vector2 parentSize = ParentRect().size();
  const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Reposition() {
  NoteChange();
  const Vector2 p = AnchorReference() + anchoredPosition_;
  localPosition_.x = p.x;
  localPosition_.y = p.y;
}

// Moves each child before going on to that child's own children. A plain Transform ends the
// descent, since rects under it take no size from this one.
void RectTransform::RectChanged() {
  NoteChange();
  for (Transform* child : children())
    if (RectTransform* rect = child->asRect()) {
      rect->Reposition();
      rect->RectChanged();
    }
}

void RectTransform::LocalPositionAssigned() {
  anchoredPosition_ = Vector2{localPosition_.x, localPosition_.y} - AnchorReference();
}

void RectTransform::ParentChanged() {
  Reposition();
  RectChanged();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Reposition();
  RectChanged();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Reposition();
  RectChanged();
}

void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Reposition();
  RectChanged();
}

// No RectChanged: rect() does not depend on the anchored position, so the children's layout stays
// the same.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Reposition();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  anchoredPosition_ = {v.x, v.y};
  localPosition_.z = v.z;
  Reposition();
}

// No Reposition: the anchor reference does not depend on sizeDelta_, so only the children have to
// follow.
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  RectChanged();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the min corner and leaves the max corner in place. With pivot 0.5, size delta 100 and
// anchored position 10 the offsets are -40 and 60; setting -60 gives change -20, size delta 120
// and position 0, so the max offset is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 change = v - offsetMin();
  sizeDelta_ -= change;
  anchoredPosition_ += Vector2::Scale(change, Vector2::one() - pivot_);
  Reposition();
  RectChanged();
}

// The mirror case: weighting the change by the pivot keeps offsetMin fixed.
void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 change = v - offsetMax();
  sizeDelta_ += change;
  anchoredPosition_ += Vector2::Scale(change, pivot_);
  Reposition();
  RectChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 parentSize = ParentRect().size();
  Vector2 delta = sizeDelta_;
  delta[axis] = size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(delta);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = rect();
  const Matrix4x4 m = localToWorldMatrix();
  out[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
  out[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
  out[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
  out[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

// Replaces the plain transform in place, keeping the object's children and its position among its
// siblings. An existing RectTransform is returned unchanged.
RectTransform* GameObject::PromoteTransform() {
  if (RectTransform* existing = transform_->asRect()) return existing;
  auto rect = std::unique_ptr<RectTransform>(new RectTransform());
  RectTransform* raw = rect.get();
  Transform* old = transform_;
  raw->gameObject_ = this;
  raw->parent_ = old->parent_;
  raw->children_ = std::move(old->children_);
  raw->localRotation_ = old->localRotation_;
  raw->localScale_ = old->localScale_;
  raw->localPosition_ = old->localPosition_;
  // Children and the parent's list still point at the old transform and must be re-pointed before
  // it is freed.
  for (Transform* child : raw->children_) child->parent_ = raw;
  if (raw->parent_) {
    for (Transform*& sibling : raw->parent_->children_)
      if (sibling == old) sibling = raw;
  }
  old->parent_ = nullptr;
  transform_ = raw;
  components_[0] = std::move(rect);  // the old transform goes here; handles to it answer "gone"
  // Derives anchoredPosition_ from the copied local position, so the object does not move; this
  // needs parent_ to be set already.
  raw->LocalPositionAssigned();
  return raw;
}

}  // namespace crisp::platform
