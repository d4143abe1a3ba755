// One recorded rendering command. Command buffers and the render context keep flat lists of these;
// array values and draw lists live in side pools of the list's owner (offset + count here), so
// recording allocates nothing once the pools have grown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class Camera;
class Material;
struct CullingData;

enum class CommandKind : std::uint8_t {
  BeginSample,           // id: name
  EndSample,             // id: name
  SetInvertCulling,      // flag
  SetRenderTarget,       // color (+ depth when flag2), load/store actions
  SetViewport,           // vector: x, y, width, height in pixels
  ClearRenderTarget,     // flag: depth, flag2: colour, vector: colour, depthValue
  SetGlobalTexture,      // id, color: the texture
  SetGlobalFloat,        // id, vector.x
  SetGlobalInt,          // id, vector.x
  SetGlobalVector,       // id, vector
  SetGlobalMatrix,       // id, m0
  SetGlobalVectorArray,  // id, offset/count into the vector pool
  SetGlobalMatrixArray,  // id, offset/count into the matrix pool
  EnableKeyword,         // id
  DisableKeyword,        // id
  SetViewProjection,     // m0 view, m1 projection
  DrawProcedural,        // m0 matrix, material, pass, count: vertices
  CopyTexture,           // color: source, depth: destination
  GetTemporaryRT,        // id, descriptor
  ReleaseTemporaryRT,    // id
  // Issued by the render context itself:
  SetupCamera,           // camera
  DrawRenderers,         // offset/count into the draw-item pool
  DrawShadows,           // offset/count into the draw-item pool
  DrawSkybox,            // camera
};

struct RenderCommand {
  CommandKind kind = CommandKind::BeginSample;
  bool flag = false;
  bool flag2 = false;
  int id = 0;
  RenderTargetIdentifier color;
  RenderTargetIdentifier depth;
  RenderBufferLoadAction colorLoad = RenderBufferLoadAction::Load;
  RenderBufferStoreAction colorStore = RenderBufferStoreAction::Store;
  RenderBufferLoadAction depthLoad = RenderBufferLoadAction::Load;
  RenderBufferStoreAction depthStore = RenderBufferStoreAction::Store;
  Vector4 vector;
  float depthValue = 1;
  Matrix4x4 m0, m1;
  const Material* material = nullptr;
  int pass = 0;
  int count = 0;
  std::size_t offset = 0;
  RenderTextureDescriptor descriptor;
  const Camera* camera = nullptr;
};

}  // namespace crisp::platform
