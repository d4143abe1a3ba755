/*
 * Describes the mesh components to the reflection registry, so that object templates can name them
 * and fill their fields. The render and effect types are registered first, then the components
 * declared in this folder.
 */
#include "Library/Mesh/MeshTypes.h"

#include "Library/Mesh/BindSkinnedMeshRenderer.h"
#include "Library/Mesh/MeshMarkers.h"
#include "Library/Mesh/ShareSkeleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/fx/FxTypes.h"
#include "platform/render/RenderRegistration.h"

namespace crisp {

void RegisterMeshTypes() {
  static bool registered = false;
  if (registered) return;
  // Later calls return at once. The flag is a plain bool, so first calls from two threads must not
  // overlap.
  registered = true;
  platform::RegisterRenderTypes();
  platform::RegisterFxTypes();
  // These strings are the names documents use; renaming one breaks the templates that contain it.
  platform::Reflect<ShareSkeleton>("ShareSkeleton")
      .Base<platform::MonoBehaviour>()
      .Field<&ShareSkeleton::render>("render")
      .Field<&ShareSkeleton::root>("root");
  platform::Reflect<BindSkinnedMeshRenderer>("BindSkinnedMeshRenderer")
      .Base<platform::MonoBehaviour>()
      .Field<&BindSkinnedMeshRenderer::particle>("particle")
      .Field<&BindSkinnedMeshRenderer::socketName>("socketName")
      .Field<&BindSkinnedMeshRenderer::bind>("bind");
  platform::Reflect<OptimizeMesh>("OptimizeMesh").Base<platform::MonoBehaviour>();
  platform::Reflect<OptimizeSkinnedMesh>("OptimizeSkinnedMesh").Base<platform::MonoBehaviour>();
}

}  // namespace crisp
