/*
 * Stores placement relative to the parent and derives world values by recursing up the parent
 * chain, so nothing cached has to be refreshed when an ancestor moves. World setters convert into
 * the parent's space and go through the local setters, which advance the change counter. An object
 * is listed either among its parent's children or among its scene's roots; Detach and AttachTo
 * move it between those lists, and SetParent wraps them with the cycle check, scene update and
 * notifications.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {

// A divisor within 1e-12 of zero returns the dividend unchanged, which keeps infinities and NaN
// out of the local scale when a parent is scaled to zero.
float SafeDivide(float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; }

}  // namespace

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  NoteChange();
  LocalPositionAssigned();
}

void Transform::SetLocalRotation(Quaternion q) {
  // Normalised on the way in, so products of many small turns do not drift away from unit length.
  localRotation_ = Quaternion::Normalize(q);
  NoteChange();
}

// An object found in no list also gives 0, so 0 does not prove that it is the first sibling.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* siblings = nullptr;
  if (parent_) {
    siblings = &parent_->children_;
  } else {
    static const std::vector<Transform*> none;
    Scene* scene = gameObject()->scene();
    if (!scene) return 0;
    for (size_t i = 0; i < scene->roots_.size(); ++i)
      if (scene->roots_[i] == gameObject()) return int(i);
    siblings = &none;
  }
  auto it = std::find(siblings->begin(), siblings->end(), this);
  return it == siblings->end() ? 0 : int(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
  NoteChange();
  ++hierarchyChangeCount_;
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the erase, so the index counts the remaining siblings. With four siblings
    // three remain: index 1 << 30 becomes 3, the end, and -5 becomes 0, the front.
    const size_t at = std::min(size_t(std::max(index, 0)), list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), this);
    return;
  }
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  auto& list = scene->roots_;
  auto it = std::find(list.begin(), list.end(), gameObject());
  if (it == list.end()) return;
  list.erase(it);
  const size_t at = std::min(size_t(std::max(index, 0)), list.size());
  list.insert(list.begin() + std::ptrdiff_t(at), gameObject());
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor) return false;
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Takes one name per pass: "Buttons/ButtonSure" splits at 7 into "Buttons" and the rest. Empty
// parts are skipped, so "A//B" equals "A/B". Where siblings share a name the first is followed,
// without going back to try the next.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  // The local position is already expressed in the parent's space, so only the parent's matrix
  // applies; own rotation and scale have no part in it.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion world) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::Detach() {
  // Searched from the back: teardown removes the last entries first.
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find(list.rbegin(), list.rend(), this);
    // A reverse iterator's base() lies one past its element, so stepping on once first gives the
    // forward iterator to the element itself. For b in [a, b, c], it.base() is c and
    // std::next(it).base() is b.
    if (it != list.rend()) list.erase(std::next(it).base());
    parent_ = nullptr;
    return;
  }
  if (Scene* scene = gameObject()->scene()) {
    auto& roots = scene->roots_;
    auto it = std::find(roots.rbegin(), roots.rend(), gameObject());
    if (it != roots.rend()) roots.erase(std::next(it).base());
  }
}

// A negative index appends and one that is too large is clamped to the end. Among scene roots the
// index is ignored and the object goes last. It must be detached beforehand, or it would be listed
// twice.
void Transform::AttachTo(Transform* parent, int index) {
  parent_ = parent;
  if (parent) {
    auto& list = parent->children_;
    const size_t at = index < 0 ? list.size() : std::min(size_t(index), list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), this);
    return;
  }
  if (Scene* scene = gameObject()->scene()) scene->roots_.push_back(gameObject());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("SetParent refused: '" + gameObject()->name() + "' cannot become a child of itself or of its descendants",
                    this);
    return;
  }
  // World values are taken while the old parent is still linked, because Detach clears the link
  // they are computed through.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  Detach();
  Scene* newScene = parent ? parent->gameObject()->scene() : gameObject()->scene();
  if (newScene != gameObject()->scene()) {
    // The whole subtree changes scenes with its root.
    std::vector<Transform*> stack{this};
    // Must finish before AttachTo, which for a root uses the object's scene pointer to choose the
    // list.
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject()->scene_ = newScene;
      stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
  }
  AttachTo(parent, -1);
  NoteChange();
  ++hierarchyChangeCount_;

  // Anchored UI rectangles re-derive their local position against the new parent first.
  ParentChanged();
  if (worldPositionStays) {
    SetLocalRotation(parent ? Quaternion::Inverse(parent->rotation()) * worldRotation : worldRotation);
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
    // World scale 2 under a parent scale of 4 gives local 0.5.
    localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                   SafeDivide(worldScale.z, parentScale.z)};
    // Set last and through the setter, so a UI rectangle derives its anchored position from the
    // final placement, replacing what ParentChanged produced.
    SetPosition(worldPosition);
  }
  // Hooks come after the links, scene pointers and placement are settled, so they see the finished
  // move.
  Lifecycle::Refresh(gameObject());
  Lifecycle::ParentChanged(gameObject());
}

}  // namespace crisp::platform
