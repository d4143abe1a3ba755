// Placed on a part in an object template: in its first frame, binds `render` to the same-named
// bones under `root` (SkeletonKit::ShareSkeletonInstanceWith). Without a renderer it does nothing.
//
// In documents: { "type": "ShareSkeleton", "fields": { "render": {"$ref": "Body"},
//                                                       "root": {"$ref": "Armature"} } }
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp {

class ShareSkeleton : public platform::MonoBehaviour {
 public:
  platform::WeakRef<platform::SkinnedMeshRenderer> render;
  platform::WeakRef<platform::Transform> root;

 protected:
  void Start() override;
};

}  // namespace crisp
