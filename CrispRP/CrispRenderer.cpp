/*
 * Draws one camera per PreRender, Render and PostRender round, in that order. PreRender culls,
 * fills the shared RenderingData, resets global shader state and builds the pass list; the later
 * two phases just walk that list. The command buffer, context, camera and culling results are
 * members reused from camera to camera, so each round overwrites what the last one left. A false
 * result from PreRender means the round ends there. After Dispose the renderer stays alive but
 * refuses further cameras.
 */
#include "CrispRP/CrispRenderer.h"

#include <algorithm>

#include "CrispRP/CommandBufferExtension.h"
#include "CrispRP/CrispAdditionalCameraData.h"
#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/Passes/RenderPassAdditionalLight.h"
#include "CrispRP/Passes/RenderPassCamera.h"
#include "CrispRP/Passes/RenderPassCopy.h"
#include "CrispRP/Passes/RenderPassGeometry.h"
#include "CrispRP/Passes/RenderPassMainLight.h"
#include "CrispRP/Passes/RenderPassPostProcess.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

CrispRenderer::CrispRenderer(CrispRenderPipelineAsset* asset) : pipelineAsset(asset) {
  copyMaterial = std::make_unique<Material>(asset->copyShader);
  copyMaterial->SetHideFlags(HideFlags::HideAndDontSave);
  // Logged but not fatal: the material is still created, so the passes below receive a non-null
  // pointer.
  if (!asset->copyShader) Debug::LogError("CrispRenderPipelineAsset has no copy shader: copies, post effects and the final blit draw nothing");
  missingTexture = std::make_unique<Texture2D>(1, 1, "Missing");
  missingTexture->SetHideFlags(HideFlags::HideAndDontSave);
  missingTexture->SetPixel(0, 0, Color(0.5f, 0.5f, 0.5f, 0.5f));
  missingTexture->Apply(false, true);

  // Every pass exists from the start, so a flag switched on later has its pass ready.
  renderPassMainLight = std::make_unique<RenderPassMainLight>(this, asset);
  renderPassAdditionalLight = std::make_unique<RenderPassAdditionalLight>(this, asset);
  renderPassCamera = std::make_unique<RenderPassCamera>(this, asset);
  renderPassOpaque = std::make_unique<RenderPassOpaque>(this, asset);
  renderPassCopyColor = std::make_unique<RenderPassCopyColor>(this, asset, copyMaterial.get());
  renderPassCopyDepth = std::make_unique<RenderPassCopyDepth>(this, asset, copyMaterial.get());
  renderPassSkybox = std::make_unique<RenderPassSkybox>(this, asset);
  renderPassTransparent = std::make_unique<RenderPassTransparent>(this, asset);
  renderPassUnsupport = std::make_unique<RenderPassUnsupport>(this, asset);
  renderPassPostProcess = std::make_unique<RenderPassPostProcess>(this, asset, copyMaterial.get());
  renderPassFinalBlit = std::make_unique<RenderPassFinalBlit>(this, asset, copyMaterial.get());
}

// Defined here because unique_ptr needs the complete pass types to delete them, and the header
// only declares them.
CrispRenderer::~CrispRenderer() { Dispose(); }

bool CrispRenderer::Cull() {
  ScriptableCullingParameters parameters;
  if (!camera->TryGetCullingParameters(parameters)) return false;
  // Shadows are not culled beyond the far plane: with maxDistance 32 and a far plane at 20, the
  // distance is 20.
  parameters.shadowDistance = std::min(pipelineAsset->shadowSettings.maxDistance, camera->farClipPlane);
  // Reached only on success; a failed Cull leaves the previous camera's results in place, which is
  // why PreRender stops on false.
  cullingResults = context->Cull(parameters);
  return true;
}

bool CrispRenderer::PreRender(ScriptableRenderContext& context_, const Camera& camera_) {
  if (disposed_) return false;
  context = &context_;
  camera = &camera_;
  if (!camera_.hasTarget()) {
    // insert reports true only for a new id, so a camera without a target logs one error rather
    // than one per frame.
    if (reportedCameras_.insert(camera_.GetInstanceID()).second)
      Debug::LogError("CrispRenderer: camera " + camera_.gameObject()->name() +
                      " has no target to draw into (no screen and no target texture); it is skipped");
    return false;
  }
  // Forgetting the id lets the error appear again if the camera loses its target later.
  reportedCameras_.erase(camera_.GetInstanceID());
  // A camera without pixels has nothing to draw; its events still fire.
  if (camera_.pixelWidth() <= 0 || camera_.pixelHeight() <= 0) return false;
  if (!Cull()) return false;

  // Opened only after the last early return, so each BeginSample is paired with the EndSample in
  // PostRender.
  cmd.BeginSample(SampleName);
  CommandBufferExtension::Execute(cmd, context_);

  const CrispRenderPipelineAsset& a = *pipelineAsset;
  const bool hdr = a.qualitySettings.allowHDR && camera_.allowHDR;
  const float scale = a.qualitySettings.renderScale;
  RenderingData& d = renderingData_;
  d.cullingResults = cullingResults;
  // A scale within about one percent of 1 counts as unscaled: 1.005 does, 0.98 does not.
  d.isRenderingScaled = scale > 1.01f || scale < 0.99f;
  d.renderBufferSize = {camera_.pixelWidth(), camera_.pixelHeight()};
  // Any one of these conditions is enough to need an intermediate buffer, and the same flag adds
  // the final blit pass below.
  d.isRenderingToBuffer = hdr || d.isRenderingScaled || a.opaqueTexture || a.depthTexture || a.postProcessing ||
                          a.qualitySettings.antiAliasing != MSAA::Disable;
  d.coloRenderTextureFormat = hdr ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default;
  // Without post-processing the color attachment itself is the final image, so no second texture
  // is named.
  d.finalTextureId = a.postProcessing ? RenderingData::kCameraFinalTextureId : RenderingData::kColorAttachmentId;
  const auto* extra = camera_.GetComponent<CrispAdditionalCameraData>();
  d.renderingLayerMask = extra ? extra->renderingLayerMask : 0xFFFFFFFFu;
  d.mainLightIndex = RenderUtils::GetMainLightIndex(cullingResults.visibleLights());

  RenderBackend* backend = context_.backend();
  cmd.SetInvertCulling(backend ? backend->invertCulling() : false);
  // Both names start at the 1x1 grey texture, so with the copy passes off a shader does not sample
  // a copy left by an earlier camera.
  cmd.SetGlobalTexture(RenderingData::kCameraOpaqueTextureId, missingTexture.get());
  cmd.SetGlobalTexture(RenderingData::kCameraDepthTextureId, missingTexture.get());
  // Zeroed for the same reason: the light passes may be disabled, and values from an earlier
  // camera would otherwise remain.
  cmd.SetGlobalVector(RenderingData::kMainLightPosition, Vector4::zero());
  cmd.SetGlobalVector(RenderingData::kAdditionalLightsCount, Vector4::zero());
  // Keywords keep their state between cameras, so the off case has to disable them explicitly.
  if (a.mixedLighting) {
    cmd.EnableShaderKeyword("SHADOWS_SHADOWMASK");
  } else {
    cmd.DisableShaderKeyword("SHADOWS_SHADOWMASK");
  }
  if (a.shadowSettings.softShadow) {
    cmd.EnableShaderKeyword("_SHADOWS_SOFT");
  } else {
    cmd.DisableShaderKeyword("_SHADOWS_SOFT");
  }
  CommandBufferExtension::Execute(cmd, context_);

  // The order of the pushes is the order of execution in all three phases. Lights come before the
  // camera pass, and the copies run after the opaque pass but before the transparent one, so
  // transparent objects can read them and do not appear in them.
  passs.clear();
  if (a.mainLightSetting.enable) passs.push_back(renderPassMainLight.get());
  if (a.additionalLightSettings.enable) passs.push_back(renderPassAdditionalLight.get());
  passs.push_back(renderPassCamera.get());
  passs.push_back(renderPassOpaque.get());
  if (a.opaqueTexture) passs.push_back(renderPassCopyColor.get());
  if (a.depthTexture) passs.push_back(renderPassCopyDepth.get());
  passs.push_back(renderPassSkybox.get());
  passs.push_back(renderPassTransparent.get());
  passs.push_back(renderPassUnsupport.get());
  if (a.postProcessing) passs.push_back(renderPassPostProcess.get());
  if (d.isRenderingToBuffer) passs.push_back(renderPassFinalBlit.get());
  // Every active pass finishes its preparation before the first OnRender runs.
  for (RenderPass* p : passs) p->OnPreRender(context_, camera_, d);
  return true;
}

void CrispRenderer::Render() {
  for (RenderPass* p : passs) p->OnRender();
}

void CrispRenderer::PostRender() {
  for (RenderPass* p : passs) p->OnPostRender();
  cmd.EndSample(SampleName);
  // The sample end must reach the context before Submit, or it would miss this camera's
  // submission.
  CommandBufferExtension::Execute(cmd, *context);
  context->Submit();
}

void CrispRenderer::Dispose() {
  // The pipeline and the destructor both call this, so the second call has to do nothing.
  if (disposed_) return;
  disposed_ = true;
  missingTexture.reset();
  copyMaterial.reset();
  cmd.Clear();
  for (RenderPass* p : std::initializer_list<RenderPass*>{
           renderPassMainLight.get(), renderPassAdditionalLight.get(), renderPassCamera.get(), renderPassOpaque.get(),
           renderPassCopyColor.get(), renderPassCopyDepth.get(), renderPassSkybox.get(), renderPassTransparent.get(),
           renderPassUnsupport.get(), renderPassPostProcess.get(), renderPassFinalBlit.get()})
    if (p) p->Dispose();
  // The list holds raw pointers to passes that are now disposed; emptying it keeps Render and
  // PostRender from calling them.
  passs.clear();
}

}  // namespace crisp
