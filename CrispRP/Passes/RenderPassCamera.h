// Sets up the camera and its targets (intermediate buffers when rendering to a buffer) and clears.
#pragma once

#include "CrispRP/RenderPass.h"

namespace crisp {

class RenderPassCamera : public RenderPass {
 public:
  RenderPassCamera(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);
  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  bool isRenderingToBuffer = false;
};

}  // namespace crisp
