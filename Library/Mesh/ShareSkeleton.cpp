/*
 * Passes the renderer and root to SkeletonKit at start; an unset or destroyed renderer is skipped.
 */
#include "Library/Mesh/ShareSkeleton.h"

#include "Library/Mesh/SkeletonKit.h"

namespace crisp {

void ShareSkeleton::Start() {
  if (render) SkeletonKit::ShareSkeletonInstanceWith(render.get(), root.get());
}

}  // namespace crisp
