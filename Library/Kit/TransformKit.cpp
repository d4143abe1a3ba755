/*
 * Changes and reads the scene hierarchy: layers and name searches recurse downwards from an
 * object, while paths are gathered upwards through the parents and then reversed.
 */
#include "Library/Kit/TransformKit.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace crisp {

using platform::Transform;

void TransformKit::SetParent(Transform* child, Transform* parent) {
  if (!parent) {
    child->SetParent(nullptr, true);
    return;
  }
  // Read before attaching, because SetParent with `true` keeps the world placement and so rewrites
  // the local values.
  platform::Vector3 position = child->localPosition();
  platform::Vector3 euler = child->localEulerAngles();
  platform::Vector3 scale = child->localScale();
  child->SetParent(parent, true);
  child->SetLocalPosition(position);
  child->SetLocalEulerAngles(euler);
  child->SetLocalScale(scale);
}

void TransformKit::SetLayer(Transform* transform, int layer) {
  transform->gameObject()->SetLayer(layer);
  for (Transform* child : transform->children()) SetLayer(child, layer);
}

Transform* TransformKit::FindRecursive(Transform* transform, std::string_view name, Transform* def) {
  if (name.empty()) return def;
  if (transform->name() == name) return transform;
  for (Transform* child : transform->children()) {
    // The recursion passes null instead of `def`; otherwise a miss in the first child would return
    // `def` and its siblings would go unsearched.
    if (Transform* found = FindRecursive(child, name, nullptr)) return found;
  }
  return def;
}

std::string TransformKit::GetPath(const Transform* root, const Transform* self) {
  std::vector<const std::string*> names;  // bottom first
  bool reachedRoot = false;
  for (const Transform* t = self; t; t = t->parent()) {
    if (t == root) {
      reachedRoot = true;
      break;
    }
    // The top object's name is left out: for A/B/C with C as self and no root, the result is
    // "B/C/".
    if (!t->parent()) break;
    names.push_back(&t->name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    path += **it;
    path += '/';
  }
  // With A as root the loop builds the same "B/C/", and the last slash is dropped to give "B/C".
  if (reachedRoot && !path.empty()) path.pop_back();
  return path;
}

}  // namespace crisp
