// The main directional light and its cascaded shadow map in a square atlas (first pass of a
// camera frame).
#pragma once

#include <array>

#include "CrispRP/CrispSettings.h"
#include "CrispRP/RenderPass.h"
#include "platform/math/Matrix4x4.h"

namespace crisp {

class RenderPassMainLight : public RenderPass {
 public:
  static constexpr int kMaxCascades = 4;

  RenderPassMainLight(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);

  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  MainLightSettings* mainLightSettings;
  ShadowSettings* shadowSettings;
  int mainLightIndex = -1;
  platform::Vector4 mainLightPosition;
  platform::Vector4 mainLightColor;
  platform::Vector4 mainLightOcclusionProbes;
  int tiles = 1;
  int split = 1;
  int tileSize = 1;
  std::array<platform::Matrix4x4, kMaxCascades> mainLightWorldToShadow{};
  platform::Vector4 mainLightShadowParams;
  std::array<platform::Vector4, kMaxCascades> mainLightCascadeCullingSpheres{};
  std::array<platform::Vector4, 4> mainLightShadowOffset{};
  platform::Vector4 shadowBias;
  float shadowNearPlane = 0;
  int cascadeCount = 1;  // this frame's, within 1..kMaxCascades
};

// 1 in the light's shadow-mask channel when it is a mixed shadow-mask light; a channel outside
// 0..3 (or none) gives the zero vector.
platform::Vector4 OcclusionProbeChannel(const platform::Light* light);

}  // namespace crisp
