// Runs the camera's post-process volumes on two alternating intermediates and copies the last
// result into the camera's final texture.
#pragma once

#include "CrispRP/RenderPass.h"

namespace crisp::platform {
class Material;
}

namespace crisp {

class PostprocessStack;
class PostProcessVolume;

class RenderPassPostProcess : public RenderPass {
 public:
  static const int middleResult;
  static const int middleResult2;

  RenderPassPostProcess(CrispRenderer* renderer, CrispRenderPipelineAsset* asset, const platform::Material* copyMaterial);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  // Sets `final` to `to` whether or not the volume drew, so OnRender filters out volumes without a
  // material first.
  void DrawVolume(PostProcessVolume& volume, platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to);
  void DrawFinal(platform::RenderTargetIdentifier from);
  // Submits at once, unlike DrawVolume, which leaves its commands waiting in `cmd`.
  void Draw(platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to, const platform::Material* material,
            int pass);

  // Held as a raw pointer and not deleted here, so it must outlive the pass.
  const platform::Material* copyMaterial;
  platform::RenderTargetIdentifier final;
  // Looked up again in each OnPreRender; null when the camera has no such component.
  PostprocessStack* postprocessStack = nullptr;
};

}  // namespace crisp
