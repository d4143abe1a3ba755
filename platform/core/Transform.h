// Placement of a scene object and its place in the hierarchy.
//
// Local values are stored; world values are computed through the parents on each read. Children
// keep their order. Main thread only; the returned children list is valid until the hierarchy
// under this transform changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

class RectTransform;

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Re-parents; null detaches to the top level of the object's scene. With `worldPositionStays`
  // the world placement is kept (local values change), otherwise the local values are kept.
  // Making an object its own ancestor is refused with an error in the log.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(size_t(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // The top of this hierarchy.
  Transform* root() const;
  // True when this is `ancestor` or lies below it.
  bool IsChildOf(const Transform* ancestor) const;
  // Descendant by relative path of names joined with "/" ("Buttons/ButtonSure"); null when absent.
  // An empty path is this transform.
  Transform* Find(std::string_view path) const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    NoteChange();
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // World scale as far as a scale can describe it (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const { return localToWorldMatrix().MultiplyVector(local); }

  void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }
  // Turns by Euler degrees about the local axes.
  void Rotate(Vector3 degrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(degrees)); }

  // Counts changes of placement or hierarchy of any transform, so caches of world placement (UI
  // batches, hit rectangles) can tell in one comparison that nothing moved.
  static std::uint64_t changeCount() { return changeCount_; }
  static void NoteChange() { ++changeCount_; }
  // Counts changes of parents and sibling order only (a subset of changeCount).
  static std::uint64_t hierarchyChangeCount() { return hierarchyChangeCount_; }
  // The UI rectangle kind of transform, or null.
  virtual RectTransform* asRect() { return nullptr; }
  bool isRect() const { return const_cast<Transform*>(this)->asRect() != nullptr; }

 protected:
  // A local position was set from outside; UI rectangles re-derive their anchored position.
  virtual void LocalPositionAssigned() {}
  // The parent changed (this transform or an ancestor); UI rectangles re-anchor.
  virtual void ParentChanged() {}

 private:
  static inline std::uint64_t changeCount_ = 0;
  static inline std::uint64_t hierarchyChangeCount_ = 0;
  friend class GameObject;
  friend class Lifecycle;
  friend class RectTransform;
  friend class HierarchyCloner;
  friend class SceneManager;

  void AttachTo(Transform* parent, int index);
  void Detach();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace crisp::platform
