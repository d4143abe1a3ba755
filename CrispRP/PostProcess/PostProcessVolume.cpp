/*
 * Records the built-in effects as single full-screen draws. Each effect's constructor makes its
 * material once, and its OnRender first calls the base version, which stores the command buffer
 * and context, then sets any material values and draws with pass 0. The caller decides when the
 * commands run.
 */
#include "CrispRP/PostProcess/PostProcessVolume.h"

#include "CrispRP/CommandBufferExtension.h"

namespace crisp {

using namespace platform;

std::unique_ptr<Material> MakeEffectMaterial(Shader* shader) {
  if (!shader) return nullptr;
  auto m = std::make_unique<Material>(shader);
  m->SetHideFlags(HideFlags::HideAndDontSave);
  return m;
}

void PostProcessVolume::OnRender(ScriptableRenderContext& context_, CommandBuffer& cmd_, RenderTargetIdentifier,
                                 RenderTargetIdentifier) {
  // Draw dereferences `cmd`, so an override that skips this base call would draw through null or
  // an earlier call's buffer.
  cmd = &cmd_;
  context = &context_;
}

void PostProcessVolume::Draw(RenderTargetIdentifier from, RenderTargetIdentifier to, const Material* m, int pass) {
  CommandBufferExtension::Draw(*cmd, from, to, m, pass);
}

PostProcessVolumeMosaic::PostProcessVolumeMosaic(const MosaicSetting& s) : setting(s), material_(MakeEffectMaterial(s.shader)) {}

void PostProcessVolumeMosaic::OnRender(ScriptableRenderContext& context_, CommandBuffer& cmd_,
                                       RenderTargetIdentifier from, RenderTargetIdentifier to) {
  PostProcessVolume::OnRender(context_, cmd_, from, to);
  // Null without a shader and again after Dispose(), so a disposed volume records nothing.
  if (!material_) return;
  // Comes from this volume's own copy of the setting; editing the stack's setting has no effect
  // until Rebuild().
  material_->SetFloat("_MosaicSize", setting.size);
  Draw(from, to, material_.get(), 0);
}

PostProcessVolumeGrey::PostProcessVolumeGrey(const GreySetting& s) : material_(MakeEffectMaterial(s.shader)) {}

void PostProcessVolumeGrey::OnRender(ScriptableRenderContext& context_, CommandBuffer& cmd_,
                                     RenderTargetIdentifier from, RenderTargetIdentifier to) {
  PostProcessVolume::OnRender(context_, cmd_, from, to);
  if (!material_) return;
  Draw(from, to, material_.get(), 0);
}

PostProcessVolumeFlip::PostProcessVolumeFlip(const FlipSetting& s) : setting(s), material_(MakeEffectMaterial(s.shader)) {}

void PostProcessVolumeFlip::OnRender(ScriptableRenderContext& context_, CommandBuffer& cmd_,
                                     RenderTargetIdentifier from, RenderTargetIdentifier to) {
  PostProcessVolume::OnRender(context_, cmd_, from, to);
  if (!material_) return;
  // The shader tests these against 0.5, so 1 and 0 stand for true and false.
  material_->SetFloat("_Horizontal", setting.horizontal ? 1.0f : 0.0f);
  material_->SetFloat("_Vertical", setting.vertical ? 1.0f : 0.0f);
  Draw(from, to, material_.get(), 0);
}

}  // namespace crisp
