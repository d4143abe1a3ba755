/*
 * Holds one process-wide state with the selected asset, the pipeline built from it and the render
 * context, and drives a frame from it. The pipeline is built lazily: changing the asset only
 * disposes the old pipeline, and the next frame creates the new one. Each frame refreshes the
 * renderer registry before the pipeline runs, so culling and drawing read current matrices, bounds
 * and materials.
 */
#include "platform/render/RenderPipeline.h"

#include "platform/core/Engine.h"
#include "platform/log/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp::platform {
namespace {

struct ManagerState {
  RenderPipelineAsset* asset = nullptr;
  WeakRef<RenderPipelineAsset> assetAlive;
  std::unique_ptr<RenderPipeline> pipeline;
  ScriptableRenderContext context;
  std::vector<Camera*> cameras;
  CopyTextureSupport copySupport = CopyTextureSupport::Basic;
  bool mobileDefine = false;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

}  // namespace

bool& GraphicsSettings::useScriptableRenderPipelineBatching() {
  static bool on = false;
  return on;
}

CopyTextureSupport SystemInfo::copyTextureSupport() { return State().copySupport; }
void SystemInfo::SetCopyTextureSupport(CopyTextureSupport support) { State().copySupport = support; }
bool SystemInfo::mobileShaderDefine() { return State().mobileDefine; }
void SystemInfo::SetMobileShaderDefine(bool on) { State().mobileDefine = on; }

void RenderPipelineManager::SetAsset(RenderPipelineAsset* asset) {
  ManagerState& s = State();
  // Equal addresses are not enough: a new asset may sit where a destroyed one was, so the weak
  // reference must agree as well.
  if (s.asset == asset && s.assetAlive.get() == asset) return;
  Shutdown();
  s.asset = asset;
  s.assetAlive = asset;
}

RenderPipelineAsset* RenderPipelineManager::asset() { return State().assetAlive.get(); }
RenderPipeline* RenderPipelineManager::currentPipeline() { return State().pipeline.get(); }
void RenderPipelineManager::SetBackend(RenderBackend* backend) { State().context.SetBackend(backend); }
ScriptableRenderContext& RenderPipelineManager::context() { return State().context; }

void RenderPipelineManager::RenderFrame() {
  ManagerState& s = State();
  RenderPipelineAsset* asset = s.assetAlive.get();
  if (!asset) {
    if (s.pipeline) Shutdown();
    return;
  }
  if (!s.pipeline) {
    s.pipeline = asset->CreatePipeline();
    // The pipeline stays null here, so the next frame tries to create it again.
    if (!s.pipeline) return;
  }
  RendererRegistry::Instance().Refresh();
  Camera::GetAllCameras(s.cameras);
  s.pipeline->Render(s.context, s.cameras);
}

void RenderPipelineManager::Install(Engine& engine) {
  engine.SetRenderHook([] { RenderFrame(); });
}

void RenderPipelineManager::Shutdown() {
  ManagerState& s = State();
  if (s.pipeline) {
    // Runs while the derived pipeline is still whole; the base destructor does not call Dispose
    // itself.
    s.pipeline->Dispose();
    s.pipeline.reset();
  }
}

}  // namespace crisp::platform
