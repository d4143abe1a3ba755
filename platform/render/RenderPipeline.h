// The programmable pipeline: a settings asset creates the pipeline once; every frame the manager
// calls it with the render context and the cameras to draw, ordered by depth; at shutdown the
// pipeline is disposed. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/ScriptableObject.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class Camera;
class Engine;
class RenderBackend;
class ScriptableRenderContext;

class RenderPipeline {
 public:
  virtual ~RenderPipeline() = default;
  // The per-frame entry with the ordered cameras.
  virtual void Render(ScriptableRenderContext& context, std::vector<Camera*>& cameras) = 0;
  // The array form; pipelines that take the list leave it empty.
  virtual void Render(ScriptableRenderContext& context, Camera* const* cameras, int count) {
    (void)context, (void)cameras, (void)count;
  }
  void Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Dispose(true);
  }
  bool disposed() const { return disposed_; }

 protected:
  virtual void Dispose(bool disposing) { (void)disposing; }

 private:
  bool disposed_ = false;
};

class RenderPipelineAsset : public ScriptableObject {
 public:
  virtual std::unique_ptr<RenderPipeline> CreatePipeline() = 0;
};

struct GraphicsSettings {
  // The pipeline-batching switch the pipeline sets when it is created.
  static bool& useScriptableRenderPipelineBatching();
};

// What the device can do (the OpenGL ES device answers for itself).
struct SystemInfo {
  static bool usesReversedZBuffer() { return false; }
  static CopyTextureSupport copyTextureSupport();
  static void SetCopyTextureSupport(CopyTextureSupport support);  // devices and tests
  static GraphicsDeviceType graphicsDeviceType() { return GraphicsDeviceType::OpenGLES3; }
  // The "mobile" shader define of the active graphics tier: off on this desktop-class device.
  static bool mobileShaderDefine();
  static void SetMobileShaderDefine(bool on);
};

// Drives the pipeline of the selected asset once per frame.
class RenderPipelineManager {
 public:
  RenderPipelineManager() = delete;

  // The asset the project draws with (not owned); null draws nothing. Changing it disposes the
  // current pipeline; the next frame creates one from the new asset.
  static void SetAsset(RenderPipelineAsset* asset);
  static RenderPipelineAsset* asset();
  static RenderPipeline* currentPipeline();
  // The device the frames go to (not owned); null keeps state only.
  static void SetBackend(RenderBackend* backend);
  static ScriptableRenderContext& context();

  // One frame: renderer bounds refreshed, cameras gathered by depth, the pipeline called.
  static void RenderFrame();
  // Makes `engine` call RenderFrame every frame.
  static void Install(Engine& engine);
  // Disposes the pipeline (at shutdown or when the asset changes).
  static void Shutdown();
};

}  // namespace crisp::platform
