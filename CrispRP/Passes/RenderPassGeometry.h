// Drawing of the scene's renderers: opaque (front to back) and transparent (back to front), with
// the pipeline's pass tags; and the error-material pass for shaders with only legacy pass tags.
#pragma once

#include <array>
#include <memory>

#include "platform/render/Material.h"

#include "CrispRP/RenderPass.h"
#include "platform/render/Drawing.h"

namespace crisp {

// Shared base that cannot be created by itself: its constructor is protected, and derived passes
// supply OnRender.
class RenderPassGeometry : public RenderPass {
 public:
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;

  std::array<platform::ShaderTagId, 3> shaderTagIds;
  // Kept between frames. The constructor sets the pass names, OnPreRender the light index,
  // batching and per-object data, and DrawWith the sorting.
  platform::DrawingSettings drawingSettings;

 protected:
  RenderPassGeometry(CrispRenderer* renderer, CrispRenderPipelineAsset* asset, std::string name);
  void DrawWith(platform::SortingCriteria criteria, const platform::FilteringSettings& filtering);
};

class RenderPassOpaque : public RenderPassGeometry {
 public:
  RenderPassOpaque(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  // The opaque queue range keeps transparent materials out of this pass, so that an object is not
  // drawn by both.
  platform::FilteringSettings filteringSettings{platform::RenderQueueRange::opaque()};
};

// Sorted for blending, where each surface must be drawn over those behind it.
class RenderPassTransparent : public RenderPassGeometry {
 public:
  RenderPassTransparent(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  platform::FilteringSettings filteringSettings{platform::RenderQueueRange::transparent()};
};

// Does not derive from RenderPassGeometry, so it has its own settings and requests no per-object
// light data, which an error material has no use for.
class RenderPassUnsupport : public RenderPass {
 public:
  RenderPassUnsupport(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);
  ~RenderPassUnsupport() override;
  void OnRender() override;
  void Dispose() override;

  std::array<platform::ShaderTagId, 6> legacyShaderTagIds;
  platform::DrawingSettings drawingSettings;
  // Default filter with no queue limit, so opaque and transparent objects with legacy shaders are
  // both caught.
  platform::FilteringSettings filteringSettings = platform::FilteringSettings::defaultValue();

 private:
  // Sole owner of the material; drawingSettings.overrideMaterial points to it and must be cleared
  // before it is freed.
  std::unique_ptr<platform::Material> errorMaterial_;
};

// Keeps no state of its own and relies on the base class for the context and camera.
class RenderPassSkybox : public RenderPass {
 public:
  RenderPassSkybox(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);
  void OnRender() override;
};

}  // namespace crisp
