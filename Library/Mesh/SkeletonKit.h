// Binding a skinned mesh made for one skeleton to the same-named bones of another (an outfit
// moved onto a character). Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp {

class SkeletonKit {
 public:
  // Gives `render` a new bone array of the same length: slot i holds the first transform named
  // like bone i in `transform` and its descendants (depth first, `transform` itself first). A
  // bone not found there (or an empty slot, whose name is "") stays empty and is logged as the
  // error "Could not find bone " followed by its name. Returns the number of slots (0 without a
  // renderer).
  static std::int32_t ShareSkeletonInstanceWith(platform::SkinnedMeshRenderer* render, platform::Transform* transform);
};

}  // namespace crisp
