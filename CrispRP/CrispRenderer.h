// Renders one camera at a time: culls, fills RenderingData, picks the active passes from the
// asset's settings and runs them through their three phases. Every pass is built once with the
// renderer; the per-frame flags decide which are in this frame's list. Main thread only.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "CrispRP/RenderingData.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Culling.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace crisp::platform {
class Camera;
class ScriptableRenderContext;
}  // namespace crisp::platform

namespace crisp {

class CrispRenderPipelineAsset;
class RenderPass;
class RenderPassMainLight;
class RenderPassAdditionalLight;
class RenderPassCamera;
class RenderPassOpaque;
class RenderPassCopyColor;
class RenderPassCopyDepth;
class RenderPassSkybox;
class RenderPassTransparent;
class RenderPassUnsupport;
class RenderPassPostProcess;
class RenderPassFinalBlit;

class CrispRenderer {
 public:
  static constexpr const char* kBuffName = "CrispRenderer";
  static constexpr const char* SampleName = "CrispRenderer";

  explicit CrispRenderer(CrispRenderPipelineAsset* pipelineAsset);
  ~CrispRenderer();
  CrispRenderer(const CrispRenderer&) = delete;
  CrispRenderer& operator=(const CrispRenderer&) = delete;

  // False when the camera is skipped (nothing to draw into, or no culling parameters).
  bool PreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera);
  void Render();
  void PostRender();
  bool Cull();
  // Destroys the missing texture, the copy material and the passes' command buffers and materials.
  void Dispose();
  void PrepareBuffer() {}
  void PrepareForSceneWindow() {}

  const RenderingData& renderingData() const { return renderingData_; }

  CrispRenderPipelineAsset* pipelineAsset;
  platform::ScriptableRenderContext* context = nullptr;
  const platform::Camera* camera = nullptr;
  platform::CullingResults cullingResults;
  platform::CommandBuffer cmd;
  std::vector<RenderPass*> passs;
  std::unique_ptr<platform::Material> copyMaterial;
  std::unique_ptr<platform::Texture2D> missingTexture;

  std::unique_ptr<RenderPassMainLight> renderPassMainLight;
  std::unique_ptr<RenderPassAdditionalLight> renderPassAdditionalLight;
  std::unique_ptr<RenderPassCamera> renderPassCamera;
  std::unique_ptr<RenderPassOpaque> renderPassOpaque;
  std::unique_ptr<RenderPassCopyColor> renderPassCopyColor;
  std::unique_ptr<RenderPassCopyDepth> renderPassCopyDepth;
  std::unique_ptr<RenderPassSkybox> renderPassSkybox;
  std::unique_ptr<RenderPassTransparent> renderPassTransparent;
  std::unique_ptr<RenderPassUnsupport> renderPassUnsupport;
  std::unique_ptr<RenderPassPostProcess> renderPassPostProcess;
  std::unique_ptr<RenderPassFinalBlit> renderPassFinalBlit;

 private:
  RenderingData renderingData_;
  std::unordered_set<std::int64_t> reportedCameras_;
  bool disposed_ = false;
};

}  // namespace crisp
