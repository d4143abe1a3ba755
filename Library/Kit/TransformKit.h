// Re-parenting, layering, searching and naming scene objects in the hierarchy. Main thread.
// Returned pointers are valid until the objects they point at are destroyed.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Transform.h"

namespace crisp {

class TransformKit {
 public:
  // With a parent: attaches `child` keeping its local position, rotation and scale relative to
  // the new parent. Without one: detaches it to the top level keeping its world placement.
  static void SetParent(platform::Transform* child, platform::Transform* parent);
  // The layer of the object and of all its descendants (parent first, children in order).
  static void SetLayer(platform::Transform* transform, int layer);
  // The first transform named `name`, the start included, depth first; `def` when none matches
  // or `name` is empty.
  static platform::Transform* FindRecursive(platform::Transform* transform, std::string_view name,
                                            platform::Transform* def = nullptr);
  // The names from below `root` down to `self` joined with "/"; "" when self is root. When root
  // is none or not above self, the names up to (not including) self's top object, each followed
  // by "/".
  static std::string GetPath(const platform::Transform* root, const platform::Transform* self);
};

}  // namespace crisp
