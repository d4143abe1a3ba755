// Copies of the camera's colour (after opaques) and depth into textures later shaders sample, and
// the final blit of the finished image to the camera's own target.
#pragma once

#include "CrispRP/RenderPass.h"
#include "platform/math/Rect.h"

namespace crisp::platform {
// A forward declaration is enough, since the passes here hold only pointers to materials.
class Material;
}

namespace crisp {

// Its texture has the size and format of the camera's colour buffer and lives from OnPreRender to
// OnPostRender.
class RenderPassCopyColor : public RenderPass {
 public:
  RenderPassCopyColor(CrispRenderer* renderer, CrispRenderPipelineAsset* asset, const platform::Material* copyMaterial);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;
  // Borrowed, so it must outlive the pass; used only where textures cannot be copied directly.
  const platform::Material* copyMaterial;

 private:
  RenderingData data_;
};

// Depth counterpart of RenderPassCopyColor, drawing with another pass of the material when a
// direct copy is not possible.
class RenderPassCopyDepth : public RenderPass {
 public:
  RenderPassCopyDepth(CrispRenderer* renderer, CrispRenderPipelineAsset* asset, const platform::Material* copyMaterial);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;
  const platform::Material* copyMaterial;

 private:
  RenderingData data_;
};

// Has no OnPostRender of its own because it allocates nothing.
class RenderPassFinalBlit : public RenderPass {
 public:
  static const platform::Rect fullViewRect;

  RenderPassFinalBlit(CrispRenderer* renderer, CrispRenderPipelineAsset* asset, const platform::Material* copyMaterial);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;

  const platform::Material* copyMaterial;
  // Shader property id of the image to show, refreshed by OnPreRender each frame.
  int finalTextureId = 0;
  // Material pass chosen from the colour format in OnPreRender.
  int pass = 0;
};

}  // namespace crisp
