/*
 * Creates the pipeline from this asset and, after loading, resolves the shader name and pulls
 * settings back into range.
 */
#include "CrispRP/CrispRenderPipelineAsset.h"

#include <algorithm>

#include "CrispRP/CrispRenderPipeline.h"
#include "platform/log/Debug.h"

namespace crisp {

std::unique_ptr<platform::RenderPipeline> CrispRenderPipelineAsset::CreatePipeline() {
  return std::make_unique<CrispRenderPipeline>(this);
}

void CrispRenderPipelineAsset::OnAfterDeserialize() {
  // An empty name keeps the current copyShader; a name that is not found replaces it with null.
  if (!copyShaderName.empty()) {
    copyShader = platform::Shader::Find(copyShaderName);
    if (!copyShader) platform::Debug::LogError("CrispRenderPipelineAsset: no shader named \"" + copyShaderName + "\"");
  }
  shadowSettings.SetCascadeCount(shadowSettings.cascadeCount);
  // For example, a limit of 12 becomes 8.
  additionalLightSettings.perObjectLimit = std::clamp(additionalLightSettings.perObjectLimit, 0, 8);
  qualitySettings.renderScale = std::clamp(qualitySettings.renderScale, 0.1f, 2.0f);
}

}  // namespace crisp
