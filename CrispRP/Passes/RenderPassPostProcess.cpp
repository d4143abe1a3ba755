/*
 * Carries the camera's colour through its post-process volumes and ends with a copy into the final
 * texture. OnPreRender must come first: it creates the temporary targets, looks up the stack and
 * points `final` at the colour attachment. OnRender then alternates between the two intermediates,
 * DrawVolume moving `final` to each target written, and DrawFinal copies from wherever `final`
 * stands. OnPostRender gives the temporaries back.
 */
#include "CrispRP/Passes/RenderPassPostProcess.h"

#include "CrispRP/CommandBufferExtension.h"
#include "CrispRP/PostProcess/PostprocessStack.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/ShaderIds.h"

namespace crisp {

using namespace platform;

const int RenderPassPostProcess::middleResult = ShaderIds::PropertyToID("_MiddleResult");
const int RenderPassPostProcess::middleResult2 = ShaderIds::PropertyToID("_MiddleResult2");

RenderPassPostProcess::RenderPassPostProcess(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset,
                                             const Material* material)
    : RenderPass(renderer_, asset, "RenderPassPostProcess"), copyMaterial(material) {}

void RenderPassPostProcess::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                        const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  const int w = renderingData.renderBufferSize.x, h = renderingData.renderBufferSize.y;
  for (int id : {middleResult, middleResult2, RenderingData::kCameraFinalTextureId})
    cmd.GetTemporaryRT(id, w, h, 0, FilterMode::Bilinear, renderingData.coloRenderTextureFormat);
  // The layout is 1/width, 1/height, width, height; the mosaic shader multiplies its block size by
  // the first two, so the sources it samples must have this size.
  cmd.SetGlobalVector(RenderingData::kSourceTextureTexelSizeId,
                      {1.0f / float(w), 1.0f / float(h), float(w), float(h)});
  Execute();
  final = RenderingData::kColorAttachmentId;
  postprocessStack = camera_.GetComponent<PostprocessStack>();
}

void RenderPassPostProcess::OnRender() {
  RenderTargetIdentifier from = RenderingData::kColorAttachmentId;
  RenderTargetIdentifier a = middleResult, b = middleResult2;
  if (postprocessStack && postprocessStack->isActiveAndEnabled()) {
    const int n = postprocessStack->GetVolumeCount();
    for (int i = 0; i < n; ++i) {
      PostProcessVolume* volume = postprocessStack->GetVolume(i);
      // A volume that has nothing to draw with leaves the chain as it was.
      if (!volume || !volume->material()) continue;
      // With three drawable volumes the chain is colour to middleResult, middleResult to
      // middleResult2, then back to middleResult, so a draw never reads the target it writes.
      DrawVolume(*volume, from, a);
      from = a;
      std::swap(a, b);
    }
  }
  // Runs even without a stack or a drawn volume, copying the colour attachment itself. Its
  // Execute() also submits the volumes' draws, which until now were only recorded in `cmd`.
  DrawFinal(final);
}

void RenderPassPostProcess::DrawVolume(PostProcessVolume& volume, RenderTargetIdentifier from, RenderTargetIdentifier to) {
  volume.OnRender(*context, cmd, from, to);
  final = to;
}

void RenderPassPostProcess::DrawFinal(RenderTargetIdentifier from) {
  Draw(from, RenderingData::kCameraFinalTextureId, copyMaterial, 0);
}

void RenderPassPostProcess::Draw(RenderTargetIdentifier from, RenderTargetIdentifier to, const Material* material, int pass) {
  CommandBufferExtension::Draw(cmd, from, to, material, pass);
  Execute();
}

void RenderPassPostProcess::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kCameraFinalTextureId);
  cmd.ReleaseTemporaryRT(middleResult);
  cmd.ReleaseTemporaryRT(middleResult2);
  Execute();
}

}  // namespace crisp
