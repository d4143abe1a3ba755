// A named list of rendering commands, recorded now and carried out when a render context executes
// it (the device then runs them in order at the context's submit). Clearing keeps the storage, so
// a buffer recorded every frame allocates nothing in steady state. Main thread only; owned by its
// maker. Recording never fails; bad values are reported when the device executes them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/RenderCommand.h"

namespace crisp::platform {

class CommandBuffer {
 public:
  CommandBuffer() = default;
  explicit CommandBuffer(std::string bufferName) : name(std::move(bufferName)) {}

  std::string name;

  void BeginSample(std::string_view sampleName);
  void EndSample(std::string_view sampleName);
  void SetInvertCulling(bool invert);

  // Colour target only (its own depth, when it has one, is used).
  void SetRenderTarget(RenderTargetIdentifier color, RenderBufferLoadAction load = RenderBufferLoadAction::Load,
                       RenderBufferStoreAction store = RenderBufferStoreAction::Store);
  void SetRenderTarget(RenderTargetIdentifier color, RenderBufferLoadAction colorLoad,
                       RenderBufferStoreAction colorStore, RenderTargetIdentifier depth,
                       RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore);
  void SetViewport(Rect pixels);
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);

  void SetGlobalTexture(int nameId, RenderTargetIdentifier texture);
  void SetGlobalFloat(int nameId, float value);
  void SetGlobalInt(int nameId, int value);
  void SetGlobalVector(int nameId, Vector4 value);
  void SetGlobalMatrix(int nameId, const Matrix4x4& value);
  void SetGlobalVectorArray(int nameId, std::span<const Vector4> values);
  void SetGlobalMatrixArray(int nameId, std::span<const Matrix4x4> values);
  void EnableShaderKeyword(std::string_view keyword);
  void DisableShaderKeyword(std::string_view keyword);
  void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);

  // A draw without a mesh: `vertexCount` vertices as triangles, the vertex shader makes them
  // from gl_VertexID (the full-screen triangle of the copy and post passes).
  void DrawProcedural(const Matrix4x4& matrix, const Material* material, int shaderPass, int vertexCount);
  void CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier destination);

  // Temporary render textures by property id: live until released (or the end of the frame).
  void GetTemporaryRT(int nameId, int width, int height, int depthBuffer = 0, FilterMode filter = FilterMode::Point,
                      RenderTextureFormat format = RenderTextureFormat::Default, int antiAliasing = 1);
  void GetTemporaryRT(int nameId, const RenderTextureDescriptor& descriptor);
  void ReleaseTemporaryRT(int nameId);

  void Clear();
  bool empty() const { return commands_.empty(); }
  int sizeInCommands() const { return int(commands_.size()); }

  std::span<const RenderCommand> commands() const { return commands_; }
  std::span<const Vector4> vectorPool() const { return vectors_; }
  std::span<const Matrix4x4> matrixPool() const { return matrices_; }

 private:
  RenderCommand& Add(CommandKind kind);

  std::vector<RenderCommand> commands_;
  std::vector<Vector4> vectors_;
  std::vector<Matrix4x4> matrices_;
};

}  // namespace crisp::platform
