// Base of every pass of a camera frame: prepare (OnPreRender), draw (OnRender), release
// (OnPostRender). Each pass records into its own command buffer, named after its class.
#pragma once

#include <string>

#include "CrispRP/RenderingData.h"
#include "platform/render/CommandBuffer.h"

namespace crisp::platform {
class Camera;
class ScriptableRenderContext;
}  // namespace crisp::platform

namespace crisp {

class CrispRenderer;
class CrispRenderPipelineAsset;

class RenderPass {
 public:
  RenderPass(CrispRenderer* renderer, CrispRenderPipelineAsset* pipelineAsset, std::string name);
  virtual ~RenderPass() = default;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;

  // Stores context, camera and the culling results; every pass's OnPreRender starts with it.
  virtual void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                           const RenderingData& renderingData);
  virtual void OnRender() {}
  virtual void OnPostRender() {}
  // Drops what the pass holds on the device side (its commands, its materials).
  virtual void Dispose() { cmd.Clear(); }

  CrispRenderer* renderer;
  CrispRenderPipelineAsset* pipelineAsset;
  platform::CommandBuffer cmd;
  platform::ScriptableRenderContext* context = nullptr;
  const platform::Camera* camera = nullptr;
  platform::CullingResults cullingResults;

 protected:
  // Executes and clears the pass's buffer on the current context.
  void Execute();
};

}  // namespace crisp
