/*
 * Selects the visible point and spot lights for one camera, packs them into fixed arrays for the
 * shaders and draws their shadows into one square atlas. OnPreRender chooses the lights, hands out
 * atlas tiles and allocates the atlas; OnRender uploads the arrays and fills the tiles;
 * OnPostRender releases the atlas. They must run in that order, because OnRender relies on the
 * counts, tile layout and bias values that OnPreRender left in the members. The per-light arrays
 * share one slot number per light, and additionalLightIndex leads from a slot back to the light's
 * index in the culling results.
 */
#include "CrispRP/Passes/RenderPassAdditionalLight.h"

#include <algorithm>
#include <cmath>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/Passes/RenderPassMainLight.h"
#include "CrispRP/ShadowUtils.h"
#include "platform/render/Light.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

// Starting value of ComputeAttenuation. Scale 0 and offset 1 in z and w keep the cone term
// constant, so a light that is not a spot does not depend on angle.
const Vector4 RenderPassAdditionalLight::kDefaultLightAttenuation{0, 1, 0, 1};

// The two settings pointers reach into the asset, so the asset must outlive this pass and edits
// show up on the next frame. The light limit is copied here, so a new limit needs a new pass; the
// clamp to 0..8 keeps slot numbers inside the fixed arrays.
RenderPassAdditionalLight::RenderPassAdditionalLight(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPass(renderer_, asset, "RenderPassAdditionalLight"),
      additionalLightSettings(&asset->additionalLightSettings),
      shadowSettings(&asset->shadowSettings),
      maxAdditionalLightCount(std::clamp(int(asset->additionalLightSettings.perObjectLimit), 0, kMaxAdditionalLightCount)) {}

Vector4 RenderPassAdditionalLight::ComputeAttenuation(const VisibleLight& light) {
  Vector4 a = kDefaultLightAttenuation;
  if (light.lightType == LightType::Directional) return a;
  // A range of 0 would make the fade 0 and the terms NaN; the smallest range keeps them finite.
  const float r2 = std::max(light.range * light.range, 0.0001f);
  // 0.64 is 0.8 squared, so the fade runs from 80% of the range to its end. For range 10, r2 is
  // 100 and fade is -36; in the mobile form x is -0.0278 and y is 2.78, so d*d*x + y is 1 at
  // distance 8 and 0 at distance 10.
  const float fade = r2 * 0.64000005f - r2;
  const bool mobile = SystemInfo::mobileShaderDefine() || SystemInfo::graphicsDeviceType() == GraphicsDeviceType::Switch;
  a.x = mobile ? 1.0f / fade : 1.0f / std::max(r2, 0.0001f);
  a.y = -r2 / fade;
  if (light.lightType == LightType::Spot) {
    const Light* l = light.light.get();
    const float inner = l ? l->innerSpotAngle : light.spotAngle;
    const float cosOuter = std::cos(light.spotAngle * 0.017453292f * 0.5f);
    const float cosInner = std::cos(inner * 0.017453292f * 0.5f);
    // With w below, cos * z + w is 0 at the outer cone and 1 at the inner one. Angles of 60 and 30
    // degrees give cosines 0.866 and 0.966, so z is about 10 and w about -8.67. Equal angles would
    // divide by zero; the floor caps z at 1000, a nearly hard edge.
    a.z = 1.0f / std::max(cosInner - cosOuter, 0.001f);
    a.w = -cosOuter * a.z;
  }
  return a;
}

void RenderPassAdditionalLight::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                            const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  additionalLightsCount = 0;
  tiles = 0;
  cullingResults.GetLightIndexMap(lightIndexMap_);
  const std::vector<VisibleLight>& lights = cullingResults.visibleLights();
  int stoppedAt = int(lights.size());
  for (int i = 0; i < int(lights.size()); ++i) {
    // Tested before the light is looked at, so stoppedAt is the first light not examined and no
    // slot past the limit is written.
    if (additionalLightsCount >= maxAdditionalLightCount) {
      stoppedAt = i;
      break;
    }
    const VisibleLight& v = lights[size_t(i)];
    const Light* light = v.light.get();
    if (v.lightType == LightType::Directional || !light ||
        (light->renderingLayerMask & renderingData.renderingLayerMask) == 0)
      continue;
    const size_t s = size_t(additionalLightsCount);
    additionalLightsOcclusionProbes[s] = OcclusionProbeChannel(light);
    lightIndexMap_[size_t(i)] = i;
    const Vector4 position = v.localToWorldMatrix.GetColumn(3);
    if (v.lightType == LightType::Spot) {
      additionalLightsPosition[s] = {position.x, position.y, position.z, 1};
      const Vector4 forward = v.localToWorldMatrix.GetColumn(2);
      // Column 2 is the light's forward axis; negated, it points back towards the light.
      additionalLightsSpotDir[s] = {-forward.x, -forward.y, -forward.z, 0};
    } else if (v.lightType == LightType::Point) {
      additionalLightsPosition[s] = {position.x, position.y, position.z, 1};
    }
    additionalLightsColor[s] = Vector4(v.finalColor);
    additionalLightsAttenuation[s] = ComputeAttenuation(v);
    additionalLightIndex[s] = i;
    const bool shadowed = light->shadows != LightShadows::None;
    const bool point = v.lightType == LightType::Point;
    // x is strength, y is 1 for soft shadows, z is 1 for a point light, and w is the first atlas
    // tile or -1 for no shadow. OnRender reads z and w back to find the light's tiles.
    additionalShadowParams[s] = {light->shadowStrength, light->shadows == LightShadows::Soft ? 1.0f : 0.0f,
                                 point ? 1.0f : 0.0f, shadowed ? float(tiles) : -1.0f};
    // The count may pass the sixteen tiles the atlas can hold; OnRender turns away the lights that
    // do not fit.
    if (shadowed) tiles += point ? 6 : 1;
    shadowBias[s] = {light->shadowBias + shadowSettings->depthBias, light->shadowNormalBias + shadowSettings->normalBias, 0, 0};
    shadowNearPlane[s] = light->shadowNearPlane;
    ++additionalLightsCount;
  }
  // Covers both the lights beyond the limit and any map entries that follow the visible lights.
  for (int i = stoppedAt; i < int(lightIndexMap_.size()); ++i) lightIndexMap_[size_t(i)] = -1;
  cullingResults.SetLightIndexMap(lightIndexMap_);

  const int width = int(additionalLightSettings->shadowResolution);
  // Tiles per side: 1 tile gives 1, 2 to 4 give 2, more give 4. One point light and one spot light
  // need 7 tiles, so a 1024 atlas is cut into 4 by 4 tiles of 256.
  split = tiles < 2 ? 1 : (tiles <= 4 ? 2 : 4);
  tileSize = width / split;
  ShadowUtils::SoftShadowOffsets(tileSize, additionalShadowOffset.data());
  float scale = 0, bias = 0;
  // The distance is passed squared, which lets the fade work on squared distances without a root.
  ShadowUtils::GetScaleAndBiasForLinearDistanceFade(shadowSettings->maxDistance * shadowSettings->maxDistance,
                                                    shadowSettings->cascadeBoard, scale, bias);
  additionalShadowFadeParams = {scale, bias, 0, 0};
  // Without shadowed lights a 1x1 texture is still allocated, so OnRender has a target to bind and
  // OnPostRender something to release.
  const int atlas = tiles == 0 ? 1 : width;
  cmd.GetTemporaryRT(RenderingData::kAdditionalLightsShadowmapTexture, atlas, atlas, 32, FilterMode::Bilinear,
                     RenderTextureFormat::Shadowmap);
  Execute();
}

void RenderPassAdditionalLight::OnRender() {
  cmd.SetGlobalVector(RenderingData::kAdditionalLightsCount, {float(additionalLightsCount), 0, 0, 0});
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalLightsPosition, additionalLightsPosition);
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalLightsColor, additionalLightsColor);
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalLightsAttenuation, additionalLightsAttenuation);
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalLightsSpotDir, additionalLightsSpotDir);
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalLightsOcclusionProbes, additionalLightsOcclusionProbes);
  Execute();
  if (!additionalLightSettings->castShadows) {
    cmd.DisableShaderKeyword("_ADDITIONAL_LIGHT_SHADOWS");
    Execute();
    return;
  }
  cmd.SetRenderTarget(RenderingData::kAdditionalLightsShadowmapTexture, RenderBufferLoadAction::DontCare,
                      RenderBufferStoreAction::Store);
  cmd.ClearRenderTarget(true, false, Color::clear());
  Execute();

  bool atlasFull = false;
  for (int i = 0; i < additionalLightsCount; ++i) {
    Vector4& params = additionalShadowParams[size_t(i)];
    if (params.w < 0) continue;
    const int lightIndex = additionalLightIndex[size_t(i)];
    Bounds casters;
    const int n = params.z == 1 ? 6 : 1;
    // Three shadowed point lights start at tiles 0, 6 and 12; the third would end at 18, past the
    // 16 matrices, so it is drawn without shadows.
    const int t0 = int(params.w);
    // A light whose tiles are not drawn this frame must read as unshadowed: its tiles would hold
    // another light's depth (or nothing) and its matrices could be stale or past the array.
    if (atlasFull || t0 + n > kMaxTileCount) atlasFull = true;
    if (atlasFull || !cullingResults.GetShadowCasterBounds(lightIndex, casters)) {
      params.w = -1;
      continue;
    }
    for (int f = 0; f < n; ++f) {
      Matrix4x4 view, projection;
      ShadowSplitData splitData;
      const bool ok = n == 1 ? cullingResults.ComputeSpotShadowMatricesAndCullingPrimitives(lightIndex, view, projection, splitData)
                             : cullingResults.ComputePointShadowMatricesAndCullingPrimitives(
                                   lightIndex, CubemapFace(f), 0.0f, view, projection, splitData);
      if (!ok) continue;
      ShadowDrawingSettings settings(cullingResults, lightIndex);
      settings.splitData = splitData;
      const int t = t0 + f;
      // Tiles are numbered row by row: with split 4, tile 6 is column 2, row 1. The viewport and
      // the atlas matrix must use the same column and row, or shaders would sample another tile
      // than the one drawn.
      const int col = t % split, row = t / split;
      cmd.SetViewport(Rect(float(col * tileSize), float(row * tileSize), float(tileSize), float(tileSize)));
      additionalLightWorldToShadow[size_t(t)] =
          ShadowUtils::ConvertToAtlasMatrix(projection * view, Vector2(float(col), float(row)), 1.0f / float(split));
      cmd.SetViewProjectionMatrices(view, projection);
      // Clip space is 2 units wide, so 2 / tileSize is one texel of the tile and the bias grows as
      // tiles get coarser. A 256 tile gives a factor of about -0.0078.
      cmd.SetGlobalVector(RenderingData::kShadowBias, shadowBias[size_t(i)] * (-2.0f / float(tileSize)));
      cmd.SetGlobalVector(RenderingData::kLightPosition, additionalLightsPosition[size_t(i)]);
      // DrawShadows goes through the context and not through cmd, so the viewport, matrices and
      // bias have to be submitted first.
      Execute();
      context->DrawShadows(settings);
    }
  }
  cmd.SetGlobalMatrixArray(RenderingData::kAdditionalLightsWorldToShadow, additionalLightWorldToShadow);
  // Uploaded after the loop because the loop may have changed w to -1 for lights that ended up
  // without tiles.
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalShadowParams, additionalShadowParams);
  cmd.SetGlobalVectorArray(RenderingData::kAdditionalShadowOffset, additionalShadowOffset);
  cmd.SetGlobalVector(RenderingData::kAdditionalShadowFadeParams, additionalShadowFadeParams);
  cmd.EnableShaderKeyword("_ADDITIONAL_LIGHT_SHADOWS");
  Execute();
}

void RenderPassAdditionalLight::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kAdditionalLightsShadowmapTexture);
  Execute();
}

}  // namespace crisp
