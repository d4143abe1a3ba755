/*
 * Gives passes their per-frame context and camera pointers and a way to submit their own command
 * buffer.
 */
#include "CrispRP/RenderPass.h"

#include "CrispRP/CommandBufferExtension.h"

namespace crisp {

RenderPass::RenderPass(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset, std::string name)
    : renderer(renderer_), pipelineAsset(asset), cmd(std::move(name)) {}

void RenderPass::OnPreRender(platform::ScriptableRenderContext& context_, const platform::Camera& camera_,
                             const RenderingData& renderingData) {
  context = &context_;
  camera = &camera_;
  cullingResults = renderingData.cullingResults;
}

// Dereferences `context`, so it may run only after the base OnPreRender has set it.
void RenderPass::Execute() { CommandBufferExtension::Execute(cmd, *context); }

}  // namespace crisp
