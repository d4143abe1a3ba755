/*
 * Copies the camera's colour and depth buffers into textures that later shaders can sample, and
 * draws the finished image to the camera's target. The two copy passes allocate their texture in
 * OnPreRender, fill it in OnRender and release it in OnPostRender, so it can be sampled only
 * between the last two. Their source is the pair of buffers that RenderPassCamera allocates when
 * it renders to a buffer, so they depend on that mode. The final blit owns no texture: it reads
 * the one named by the rendering data, which must still be alive when it runs.
 */
#include "CrispRP/Passes/RenderPassCopy.h"

#include "CrispRP/CommandBufferExtension.h"
#include "CrispRP/CrispRenderPipelineAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

namespace {

// Decides between a direct texture copy and a drawn copy. Platforms without copy support need the
// second, which changes the bound target.
bool CanCopyTextures() { return SystemInfo::copyTextureSupport() != CopyTextureSupport::None; }

// A copy drawn into another target leaves that target bound; the later passes (skybox,
// transparent) must draw into the camera's buffers again.
void RebindCameraBuffers(CommandBuffer& cmd, const Camera& camera) {
  // Load is essential here: the buffers already hold the drawn scene, and DontCare would allow it
  // to be dropped.
  cmd.SetRenderTarget(RenderingData::kColorAttachmentId, RenderBufferLoadAction::Load, RenderBufferStoreAction::Store,
                      RenderingData::kDepthAttachmentId, RenderBufferLoadAction::Load, RenderBufferStoreAction::Store);
  cmd.SetViewport(Rect(0, 0, camera.pixelRect().width, camera.pixelRect().height));
}

}  // namespace

RenderPassCopyColor::RenderPassCopyColor(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset,
                                         const Material* material)
    : RenderPass(renderer_, asset, "RenderPassCopyColor"), copyMaterial(material) {}

void RenderPassCopyColor::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                      const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  data_ = renderingData;
  // Size and format follow the colour attachment, since a direct CopyTexture needs matching
  // textures. No depth bits are needed for a colour copy.
  cmd.GetTemporaryRT(RenderingData::kCameraOpaqueTextureId, renderingData.renderBufferSize.x,
                     renderingData.renderBufferSize.y, 0, FilterMode::Bilinear, renderingData.coloRenderTextureFormat);
  Execute();
}

void RenderPassCopyColor::OnRender() {
  if (CanCopyTextures()) {
    cmd.CopyTexture(RenderingData::kColorAttachmentId, RenderingData::kCameraOpaqueTextureId);
  } else {
    CommandBufferExtension::Draw(cmd, RenderingData::kColorAttachmentId, RenderingData::kCameraOpaqueTextureId,
                                 Rect(0, 0, camera->pixelRect().width, camera->pixelRect().height), copyMaterial, 0);
    // Needed only in this branch, because CopyTexture leaves the bound target alone.
    RebindCameraBuffers(cmd, *camera);
  }
  Execute();
}

void RenderPassCopyColor::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kCameraOpaqueTextureId);
  Execute();
}

RenderPassCopyDepth::RenderPassCopyDepth(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset,
                                         const Material* material)
    : RenderPass(renderer_, asset, "RenderPassCopyDepth"), copyMaterial(material) {}

void RenderPassCopyDepth::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                      const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  data_ = renderingData;
  // Same size, depth bits and format as the camera's depth attachment. Point filtering avoids
  // blending depths across an edge, which would give a depth that belongs to neither surface.
  cmd.GetTemporaryRT(RenderingData::kCameraDepthTextureId, renderingData.renderBufferSize.x,
                     renderingData.renderBufferSize.y, 32, FilterMode::Point, RenderTextureFormat::Depth);
  Execute();
}

void RenderPassCopyDepth::OnRender() {
  if (CanCopyTextures()) {
    cmd.CopyTexture(RenderingData::kDepthAttachmentId, RenderingData::kCameraDepthTextureId);
  } else {
    // The depth copy uses pass 1 of the material, where the colour copy uses pass 0.
    CommandBufferExtension::Draw(cmd, RenderingData::kDepthAttachmentId, RenderingData::kCameraDepthTextureId,
                                 Rect(0, 0, camera->pixelRect().width, camera->pixelRect().height), copyMaterial, 1);
    RebindCameraBuffers(cmd, *camera);
  }
  Execute();
}

void RenderPassCopyDepth::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kCameraDepthTextureId);
  Execute();
}

// Normalised view rectangle of a camera that covers its whole target; OnRender compares the
// camera's rectangle with it exactly.
const Rect RenderPassFinalBlit::fullViewRect{0, 0, 1, 1};

RenderPassFinalBlit::RenderPassFinalBlit(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset,
                                         const Material* material)
    : RenderPass(renderer_, asset, "RenderPassFinalBlit"), copyMaterial(material) {}

void RenderPassFinalBlit::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                      const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  finalTextureId = renderingData.finalTextureId;
  // Pass 2 of the material is for an HDR colour buffer and pass 0 for any other format. The choice
  // is made each frame, since the format comes with the rendering data.
  pass = renderingData.coloRenderTextureFormat == RenderTextureFormat::DefaultHDR ? 2 : 0;
}

void RenderPassFinalBlit::OnRender() {
  const bool depthOnly = camera->clearFlags == CameraClearFlags::Depth;
  cmd.SetGlobalFloat(RenderingData::kSrcBlendId, 1);
  cmd.SetGlobalFloat(RenderingData::kDstBlendId, depthOnly ? 10.0f : 0.0f);
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, finalTextureId);
  const RenderBufferLoadAction load =
      camera->rect == fullViewRect ? RenderBufferLoadAction::DontCare : RenderBufferLoadAction::Load;
  cmd.SetRenderTarget(RenderTargetIdentifier::CameraTarget(), load, RenderBufferStoreAction::Store);
  // Has to follow SetRenderTarget, which resets the viewport to the full target; a split-screen
  // camera would otherwise cover its neighbours.
  cmd.SetViewport(camera->pixelRect());
  // Three vertices and no vertex buffer: the shader builds one triangle from the vertex index, and
  // the viewport limits it to the camera's area.
  cmd.DrawProcedural(Matrix4x4::identity(), copyMaterial, pass, 3);
  // The blend factors are global shader values, so they go back to 1 and 0 to keep this camera's
  // choice from reaching later draws that read them.
  cmd.SetGlobalFloat(RenderingData::kSrcBlendId, 1);
  cmd.SetGlobalFloat(RenderingData::kDstBlendId, 0);
  Execute();
}

}  // namespace crisp
