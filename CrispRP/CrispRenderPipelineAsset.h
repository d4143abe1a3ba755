// The pipeline settings asset the project selects: creates the CrispRenderPipeline.
// In documents: { "$type": "CrispRenderPipelineAsset", "fields": { "copyShaderName": "Crisp/Copy",
// "postProcessing": true, "shadowSettings": {...}, ... } }.
#pragma once

#include <memory>
#include <string>

#include "CrispRP/CrispSettings.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"


namespace crisp {

class CrispRenderPipelineAsset : public platform::RenderPipelineAsset {
 public:
  platform::Shader* copyShader = nullptr;
  // Settings documents name the copy shader by name ("Crisp/Copy"); resolved on load.
  std::string copyShaderName;
  bool SRPBatcher = true;
  bool dynamicBatching = true;
  bool GPUInstancing = true;
  bool depthTexture = false;
  bool opaqueTexture = false;
  bool postProcessing = false;
  QualitySettings qualitySettings;
  MainLightSettings mainLightSetting;
  AdditionalLightSettings additionalLightSettings;
  bool mixedLighting = true;
  ShadowSettings shadowSettings;

  std::unique_ptr<platform::RenderPipeline> CreatePipeline() override;
  // Ranges the fields must stay in (cascade count 1 to 4, per-object limit 0 to 8, scale 0.1 to 2).
  void OnAfterDeserialize();
};

}  // namespace crisp
