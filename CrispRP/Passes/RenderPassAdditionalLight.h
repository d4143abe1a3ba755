// Up to eight point and spot lights as shader constants, and their shadows in a tiled atlas
// (one tile per spot light, six per point light, at most sixteen tiles).
#pragma once

#include <array>

#include "CrispRP/CrispSettings.h"
#include "CrispRP/RenderPass.h"
#include "platform/math/Matrix4x4.h"

namespace crisp {

class RenderPassAdditionalLight : public RenderPass {
 public:
  static constexpr int kMaxAdditionalLightCount = 8;
  // Equals the largest grid OnPreRender picks, 4 by 4, and sizes additionalLightWorldToShadow;
  // raising it alone would number tiles outside the atlas.
  static constexpr int kMaxTileCount = 16;
  static const platform::Vector4 kDefaultLightAttenuation;

  RenderPassAdditionalLight(CrispRenderer* renderer, CrispRenderPipelineAsset* asset);

  void OnPreRender(platform::ScriptableRenderContext& context, const platform::Camera& camera,
                   const RenderingData& renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  static platform::Vector4 ComputeAttenuation(const platform::VisibleLight& light);

  // Both settings pointers are borrowed from the asset and never freed here.
  AdditionalLightSettings* additionalLightSettings;
  ShadowSettings* shadowSettings;
  int additionalLightsCount = 0;
  int maxAdditionalLightCount;
  // Index of each slot's light in the visible lights. It differs from the slot number once a light
  // has been skipped, and shadow calls need this index.
  std::array<int, kMaxAdditionalLightCount> additionalLightIndex{};
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalLightsPosition{};
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalLightsColor{};
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalLightsAttenuation{};
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalLightsSpotDir{};
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalLightsOcclusionProbes{};
  // Tiles requested this frame, which can be more than kMaxTileCount.
  int tiles = 0;
  // Tiles along one side of the atlas, never 0, since it is used as a divisor.
  int split = 1;
  int tileSize = 1;
  std::array<platform::Vector4, kMaxAdditionalLightCount> additionalShadowParams{};
  std::array<platform::Matrix4x4, kMaxTileCount> additionalLightWorldToShadow{};
  std::array<platform::Vector4, 4> additionalShadowOffset{};
  platform::Vector4 additionalShadowFadeParams;
  // Depth bias in x and normal bias in y, light and pipeline values added; OnRender scales them by
  // texel size.
  std::array<platform::Vector4, kMaxAdditionalLightCount> shadowBias{};
  std::array<float, kMaxAdditionalLightCount> shadowNearPlane{};

 private:
  std::vector<int> lightIndexMap_;  // reused each frame
};

}  // namespace crisp
