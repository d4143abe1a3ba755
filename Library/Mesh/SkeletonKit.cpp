/*
 * Rebinds a renderer to another skeleton by bone name, filling a new array slot by slot before it
 * replaces the old one.
 */
#include "Library/Mesh/SkeletonKit.h"

#include <string>
#include <vector>

#include "Library/Core/Log.h"
#include "Library/Kit/TransformKit.h"

namespace crisp {

using namespace platform;

std::int32_t SkeletonKit::ShareSkeletonInstanceWith(SkinnedMeshRenderer* render, Transform* transform) {
  if (!render) return 0;
  // Skin weights refer to bones by index, so a missing bone must leave its slot empty instead of
  // shifting the later ones.
  std::vector<WeakRef<Transform>> shared(render->bones.size());
  for (size_t i = 0; i < render->bones.size(); ++i) {
    const Transform* bone = render->bones[i].get();
    const std::string name = bone ? bone->name() : std::string();
    if (Transform* found = TransformKit::FindRecursive(transform, name)) {
      shared[i] = found;
    } else {
      Log::Error("Could not find bone " + name);
    }
  }
  render->bones = std::move(shared);
  return std::int32_t(render->bones.size());
}

}  // namespace crisp
