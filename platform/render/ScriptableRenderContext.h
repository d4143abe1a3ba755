// The render context of one frame: collects executed command buffers and the context's own draws
// (camera setup, renderers, shadow casters, skybox) in order, and hands them to the device at
// Submit. Culling results it makes stay valid until Submit. Main thread only; the pipeline
// manager owns the context and passes it to the pipeline each frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Culling.h"
#include "platform/render/Drawing.h"
#include "platform/render/RenderBackend.h"

namespace crisp::platform {

class Camera;

class ScriptableRenderContext {
 public:
  // Without a device the commands are dropped at Submit (global state still changes).
  explicit ScriptableRenderContext(RenderBackend* backend = nullptr);
  ScriptableRenderContext(const ScriptableRenderContext&) = delete;
  ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;
  ~ScriptableRenderContext();

  RenderBackend* backend() const { return backend_; }
  void SetBackend(RenderBackend* backend) { backend_ = backend; }

  // Copies the buffer's commands (the buffer may be cleared or changed right after).
  void ExecuteCommandBuffer(const CommandBuffer& buffer);
  // The camera's view, projection and built-in camera values, its own target and pixel viewport.
  void SetupCameraProperties(const Camera& camera, bool stereoSetup = false);
  CullingResults Cull(const ScriptableCullingParameters& parameters);
  void DrawRenderers(CullingResults results, const DrawingSettings& drawing, const FilteringSettings& filtering);
  void DrawShadows(const ShadowDrawingSettings& settings);
  void DrawSkybox(const Camera& camera);
  void Submit();

  // Recorded since the last Submit (tests look at these).
  std::span<const RenderCommand> pendingCommands() const { return commands_; }
  std::span<const DrawItem> pendingDrawItems() const { return drawItems_; }
  int submitCount() const { return submits_; }

 private:
  RenderCommand& Add(CommandKind kind);

  RenderBackend* backend_;
  std::vector<RenderCommand> commands_;
  std::vector<Vector4> vectors_;
  std::vector<Matrix4x4> matrices_;
  std::vector<DrawItem> drawItems_;
  std::vector<std::unique_ptr<CullingData>> culling_;
  size_t cullingUsed_ = 0;
  int submits_ = 0;
};

// The material drawn for renderers whose material or shader is missing, and by the
// unsupported-shader pass: the built-in error shader (flat magenta).
Material* ErrorMaterial();

}  // namespace crisp::platform
