#include "Library/Mesh/MeshTypes.h"

#include "Library/Mesh/MeshMarkers.h"
#include "Library/Mesh/ShareSkeleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderRegistration.h"

namespace crisp {

void RegisterMeshTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::RegisterRenderTypes();
  platform::Reflect<ShareSkeleton>("ShareSkeleton")
      .Base<platform::MonoBehaviour>()
      .Field<&ShareSkeleton::render>("render")
      .Field<&ShareSkeleton::root>("root");
  platform::Reflect<OptimizeMesh>("OptimizeMesh").Base<platform::MonoBehaviour>();
  platform::Reflect<OptimizeSkinnedMesh>("OptimizeSkinnedMesh").Base<platform::MonoBehaviour>();
}

}  // namespace crisp
