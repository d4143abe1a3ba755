/*
 * Prepares a camera's render target and clears it before anything is drawn. OnPreRender decides
 * whether the camera draws into temporary colour and depth buffers and allocates them, OnRender
 * binds and clears them, and OnPostRender releases them. The three share isRenderingToBuffer,
 * taken once per frame, so that only buffers that were allocated are bound and released.
 */
#include "CrispRP/Passes/RenderPassCamera.h"

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

RenderPassCamera::RenderPassCamera(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPass(renderer_, asset, "RenderPassCamera") {}

void RenderPassCamera::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                   const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  isRenderingToBuffer = renderingData.isRenderingToBuffer;
  if (!isRenderingToBuffer) return;
  const int w = renderingData.renderBufferSize.x, h = renderingData.renderBufferSize.y;
  // Both buffers get the same sample count, because colour and depth bound together must match.
  const int samples = int(pipelineAsset->qualitySettings.antiAliasing);
  cmd.GetTemporaryRT(RenderingData::kColorAttachmentId,
                     {w, h, 0, renderingData.coloRenderTextureFormat, FilterMode::Bilinear, samples});
  cmd.GetTemporaryRT(RenderingData::kDepthAttachmentId, {w, h, 32, RenderTextureFormat::Depth, FilterMode::Point, samples});
  Execute();
}

void RenderPassCamera::OnRender() {
  // Puts the camera's own view and projection in place; shadow passes that ran earlier leave a
  // light's matrices set.
  context->SetupCameraProperties(*camera);
  int flags = int(camera->clearFlags);
  if (isRenderingToBuffer) {
    cmd.SetRenderTarget(RenderingData::kColorAttachmentId, RenderBufferLoadAction::DontCare,
                        RenderBufferStoreAction::Store, RenderingData::kDepthAttachmentId,
                        RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
    // Fresh buffers hold nothing worth keeping: depth-only and nothing clear like solid colour.
    if (flags > 2) flags = 2;
  }
  if (flags == int(CameraClearFlags::SolidColor)) {
    // The colour channels are converted to linear space, while alpha is not a colour and stays as
    // it is.
    const Color bg = camera->backgroundColor;
    const Color linear{Color::GammaToLinearSpace(bg.r), Color::GammaToLinearSpace(bg.g),
                       Color::GammaToLinearSpace(bg.b), bg.a};
    cmd.ClearRenderTarget(true, true, linear);
  } else {
    // Skybox (1) clears depth and colour, depth-only (3) clears depth alone, and nothing (4)
    // clears neither. Values 3 and 4 get here only when drawing straight to the camera's target.
    cmd.ClearRenderTarget(flags < 4, flags < 3, Color::clear());
  }
  Execute();
}

void RenderPassCamera::OnPostRender() {
  if (!isRenderingToBuffer) return;
  cmd.ReleaseTemporaryRT(RenderingData::kColorAttachmentId);
  cmd.ReleaseTemporaryRT(RenderingData::kDepthAttachmentId);
  Execute();
}

}  // namespace crisp
