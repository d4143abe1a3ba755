/*
 * Each recording call appends one RenderCommand and packs its arguments into that record's
 * general-purpose fields, so what a field means depends on the command's kind. Array values go
 * into two side pools, and the command keeps just an offset and a count into them; names are
 * turned into integer ids while recording. A reader therefore walks the commands in order with
 * both pools at hand. Clear empties all three together, because offsets make sense only with the
 * pools they were recorded against.
 */
#include "platform/render/CommandBuffer.h"

#include "platform/render/ShaderIds.h"

namespace crisp::platform {

// The returned reference points into commands_ and may dangle after the next Add, which can
// reallocate the vector. Fill it at once and do not keep it.
RenderCommand& CommandBuffer::Add(CommandKind kind) {
  RenderCommand& c = commands_.emplace_back();
  c.kind = kind;
  return c;
}

// Sample names and shader keywords go through the same PropertyToID table, so the command holds an
// id and the caller's string may die after the call.
void CommandBuffer::BeginSample(std::string_view sampleName) { Add(CommandKind::BeginSample).id = ShaderIds::PropertyToID(sampleName); }
void CommandBuffer::EndSample(std::string_view sampleName) { Add(CommandKind::EndSample).id = ShaderIds::PropertyToID(sampleName); }
void CommandBuffer::SetInvertCulling(bool invert) { Add(CommandKind::SetInvertCulling).flag = invert; }

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier color, RenderBufferLoadAction load,
                                    RenderBufferStoreAction store) {
  // flag2 is left at its default here; only the overload with a separate depth target sets it. The
  // one load and store pair applies to colour and depth alike.
  RenderCommand& c = Add(CommandKind::SetRenderTarget);
  c.color = color;
  c.colorLoad = load;
  c.colorStore = store;
  c.depthLoad = load;
  c.depthStore = store;
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier color, RenderBufferLoadAction colorLoad,
                                    RenderBufferStoreAction colorStore, RenderTargetIdentifier depth,
                                    RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore) {
  RenderCommand& c = Add(CommandKind::SetRenderTarget);
  c.color = color;
  c.colorLoad = colorLoad;
  c.colorStore = colorStore;
  c.flag2 = true;
  c.depth = depth;
  c.depthLoad = depthLoad;
  c.depthStore = depthStore;
}

void CommandBuffer::SetViewport(Rect pixels) {
  Add(CommandKind::SetViewport).vector = {pixels.x, pixels.y, pixels.width, pixels.height};
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth) {
  RenderCommand& c = Add(CommandKind::ClearRenderTarget);
  // flag is depth and flag2 is colour here, unlike in SetRenderTarget, where flag2 marks a
  // separate depth target.
  c.flag = clearDepth;
  c.flag2 = clearColor;
  c.vector = Vector4(backgroundColor);
  c.depthValue = depth;
}

void CommandBuffer::SetGlobalTexture(int nameId, RenderTargetIdentifier texture) {
  RenderCommand& c = Add(CommandKind::SetGlobalTexture);
  c.id = nameId;
  c.color = texture;
}

void CommandBuffer::SetGlobalFloat(int nameId, float value) {
  RenderCommand& c = Add(CommandKind::SetGlobalFloat);
  c.id = nameId;
  c.vector.x = value;
}

void CommandBuffer::SetGlobalInt(int nameId, int value) {
  RenderCommand& c = Add(CommandKind::SetGlobalInt);
  c.id = nameId;
  // The value travels as a float, which is exact up to 16777216; 16777217 would arrive as
  // 16777216.
  c.vector.x = float(value);
}

void CommandBuffer::SetGlobalVector(int nameId, Vector4 value) {
  RenderCommand& c = Add(CommandKind::SetGlobalVector);
  c.id = nameId;
  c.vector = value;
}

void CommandBuffer::SetGlobalMatrix(int nameId, const Matrix4x4& value) {
  RenderCommand& c = Add(CommandKind::SetGlobalMatrix);
  c.id = nameId;
  c.m0 = value;
}

void CommandBuffer::SetGlobalVectorArray(int nameId, std::span<const Vector4> values) {
  RenderCommand& c = Add(CommandKind::SetGlobalVectorArray);
  c.id = nameId;
  // Taken before the insert, so it is where the new values begin: with 3 vectors pooled and 2
  // passed, offset is 3 and count 2. An offset stays right when the pool reallocates, where a
  // pointer would not.
  c.offset = vectors_.size();
  c.count = int(values.size());
  vectors_.insert(vectors_.end(), values.begin(), values.end());
}

void CommandBuffer::SetGlobalMatrixArray(int nameId, std::span<const Matrix4x4> values) {
  RenderCommand& c = Add(CommandKind::SetGlobalMatrixArray);
  c.id = nameId;
  c.offset = matrices_.size();
  c.count = int(values.size());
  matrices_.insert(matrices_.end(), values.begin(), values.end());
}

void CommandBuffer::EnableShaderKeyword(std::string_view keyword) {
  Add(CommandKind::EnableKeyword).id = ShaderIds::PropertyToID(keyword);
}
void CommandBuffer::DisableShaderKeyword(std::string_view keyword) {
  Add(CommandKind::DisableKeyword).id = ShaderIds::PropertyToID(keyword);
}

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
  RenderCommand& c = Add(CommandKind::SetViewProjection);
  c.m0 = view;
  c.m1 = projection;
}

void CommandBuffer::DrawProcedural(const Matrix4x4& matrix, const Material* material, int shaderPass, int vertexCount) {
  RenderCommand& c = Add(CommandKind::DrawProcedural);
  c.m0 = matrix;
  c.material = material;
  c.pass = shaderPass;
  c.count = vertexCount;
}

void CommandBuffer::CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier destination) {
  RenderCommand& c = Add(CommandKind::CopyTexture);
  // The depth field merely carries the destination here; no depth buffer is implied.
  c.color = source;
  c.depth = destination;
}

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, int depthBuffer, FilterMode filter,
                                   RenderTextureFormat format, int antiAliasing) {
  // The descriptor is filled by position, and its format comes before its filter, the reverse of
  // this parameter list.
  GetTemporaryRT(nameId, RenderTextureDescriptor{width, height, depthBuffer, format, filter, antiAliasing});
}

void CommandBuffer::GetTemporaryRT(int nameId, const RenderTextureDescriptor& descriptor) {
  RenderCommand& c = Add(CommandKind::GetTemporaryRT);
  c.id = nameId;
  c.descriptor = descriptor;
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) { Add(CommandKind::ReleaseTemporaryRT).id = nameId; }

// Spans taken earlier from commands() or the pools must not be read after this. The name stays.
void CommandBuffer::Clear() {
  commands_.clear();
  vectors_.clear();
  matrices_.clear();
}

}  // namespace crisp::platform
