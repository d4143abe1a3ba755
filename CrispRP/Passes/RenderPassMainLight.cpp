/*
 * Uploads the main directional light and draws its shadow cascades into a single atlas.
 * OnPreRender checks the light, works out the tile layout and fade values and allocates the atlas;
 * OnRender uploads the light, then renders one tile per cascade and publishes the matrices and
 * culling spheres; OnPostRender releases the atlas. A mainLightIndex of -1 stands for no usable
 * light and stops the cascade work. OcclusionProbeChannel is also used by the additional light
 * pass.
 */
#include "CrispRP/Passes/RenderPassMainLight.h"

#include <algorithm>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/ShadowUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp {

using namespace platform;

// Builds a mask with a 1 in the light's baked shadow channel: channel 2 sets component 2. Only
// mixed lights in shadowmask mode have such a channel. The range test comes before the write
// because the channel is used as an index into four components; a null light gives the unmarked
// vector.
Vector4 OcclusionProbeChannel(const Light* light) {
  Vector4 probes;
  if (!light) return probes;
  const LightBakingOutput& b = light->bakingOutput;
  if (b.lightmapBakeType == LightmapBakeType::Mixed && b.mixedLightingMode == MixedLightingMode::Shadowmask &&
      b.occlusionMaskChannel >= 0 && b.occlusionMaskChannel <= 3)
    probes[b.occlusionMaskChannel] = 1;
  return probes;
}

RenderPassMainLight::RenderPassMainLight(CrispRenderer* renderer_, CrispRenderPipelineAsset* asset)
    : RenderPass(renderer_, asset, "RenderPassMainLight"),
      mainLightSettings(&asset->mainLightSetting),
      shadowSettings(&asset->shadowSettings) {}

void RenderPassMainLight::OnPreRender(ScriptableRenderContext& context_, const Camera& camera_,
                                      const RenderingData& renderingData) {
  RenderPass::OnPreRender(context_, camera_, renderingData);
  mainLightIndex = renderingData.mainLightIndex;
  mainLightPosition = Vector4::zero();
  mainLightOcclusionProbes = Vector4::zero();
  // Limits the cascade count to the size of the per-cascade arrays, and to at least 1, since
  // OnRender uses it as the loop bound.
  cascadeCount = std::clamp(int(shadowSettings->cascadeCount), 1, kMaxCascades);
  int width = 1;
  if (mainLightIndex >= 0) {
    const VisibleLight& visible = cullingResults.visibleLights()[size_t(mainLightIndex)];
    const Light* light = visible.light.get();
    // A light that shares no rendering layer with the camera counts as absent. A 1x1 texture is
    // still requested, because OnRender may bind it and OnPostRender releases it in every case.
    if (!light || (light->renderingLayerMask & renderingData.renderingLayerMask) == 0) {
      mainLightIndex = -1;
      cmd.GetTemporaryRT(RenderingData::kMainLightShadowmapTexture, 1, 1, 32, FilterMode::Bilinear,
                         RenderTextureFormat::Shadowmap);
      return;
    }
    const Vector4 forward = visible.localToWorldMatrix.GetColumn(2);
    // The shader gets the direction towards the light, so the forward axis is negated; w of 0
    // marks a direction and not a point.
    mainLightPosition = {-forward.x, -forward.y, -forward.z, 0};
    mainLightColor = Vector4(visible.finalColor);
    mainLightOcclusionProbes = OcclusionProbeChannel(light);
    shadowBias = {light->shadowBias + shadowSettings->depthBias, light->shadowNormalBias + shadowSettings->normalBias, 0, 0};
    shadowNearPlane = light->shadowNearPlane;
    width = int(mainLightSettings->shadowResolution);
    tiles = cascadeCount;
    // Two to four cascades share a 2 by 2 grid: with a 2048 atlas and 3 cascades, each tile is
    // 1024 wide and one stays empty.
    split = cascadeCount < 2 ? 1 : 2;
    tileSize = width / split;
    ShadowUtils::SoftShadowOffsets(tileSize, mainLightShadowOffset.data());
    float scale = 0, bias = 0;
    ShadowUtils::GetScaleAndBiasForLinearDistanceFade(shadowSettings->maxDistance * shadowSettings->maxDistance,
                                                      shadowSettings->cascadeBoard, scale, bias);
    // x is strength, y is 1 for soft shadows, and z and w are the scale and offset of the distance
    // fade, computed from the squared shadow distance.
    mainLightShadowParams = {light->shadowStrength, light->shadows == LightShadows::Soft ? 1.0f : 0.0f, scale, bias};
  }
  cmd.GetTemporaryRT(RenderingData::kMainLightShadowmapTexture, width, width, 32, FilterMode::Bilinear,
                     RenderTextureFormat::Shadowmap);
  Execute();
}

void RenderPassMainLight::OnRender() {
  cmd.SetGlobalVector(RenderingData::kMainLightPosition, mainLightPosition);
  cmd.SetGlobalVector(RenderingData::kMainLightColor, mainLightColor);
  cmd.SetGlobalVector(RenderingData::kMainLightOcclusionProbes, mainLightOcclusionProbes);
  Execute();
  // The light itself is already uploaded, so switching shadows off leaves the lighting intact and
  // only selects shader variants that do not sample the atlas.
  if (!mainLightSettings->castShadows) {
    cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS");
    cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS_CASCADE");
    Execute();
    return;
  }
  cmd.SetRenderTarget(RenderingData::kMainLightShadowmapTexture, RenderBufferLoadAction::DontCare,
                      RenderBufferStoreAction::Store);
  // Clears depth only, as the target has no colour. The clear is required because the target was
  // bound with DontCare and its old contents are undefined.
  cmd.ClearRenderTarget(true, false, Color::clear());
  Execute();
  Bounds casters;
  if (mainLightIndex < 0 || !cullingResults.GetShadowCasterBounds(mainLightIndex, casters)) return;

  for (int i = 0; i < cascadeCount; ++i) {
    Matrix4x4 view, projection;
    ShadowSplitData splitData;
    if (!cullingResults.ComputeDirectionalShadowMatricesAndCullingPrimitives(
            mainLightIndex, i, cascadeCount, shadowSettings->CascadeRatios(), tileSize, shadowNearPlane, view,
            projection, splitData))
      continue;
    const Vector4 sphere = splitData.cullingSphere;
    // The radius is stored squared, so a shader can pick the cascade by comparing squared
    // distances: radius 10 becomes 100.
    mainLightCascadeCullingSpheres[size_t(i)] = {sphere.x, sphere.y, sphere.z, sphere.w * sphere.w};
    ShadowDrawingSettings settings(cullingResults, mainLightIndex);
    settings.splitData = splitData;
    const int col = i % split, row = i / split;
    cmd.SetViewport(Rect(float(col * tileSize), float(row * tileSize), float(tileSize), float(tileSize)));
    // Maps world space straight to this cascade's tile. Cascade 3 with split 2 lands in column 1,
    // row 1, at half scale, matching the viewport set above.
    mainLightWorldToShadow[size_t(i)] =
        ShadowUtils::ConvertToAtlasMatrix(projection * view, Vector2(float(col), float(row)), 1.0f / float(split));
    cmd.SetViewProjectionMatrices(view, projection);
    // The cascade spans the sphere's diameter, so this is the world size of one shadow texel:
    // radius 10 on a 1024 tile gives about 0.02. Far cascades have larger texels and therefore
    // need more bias. The negative sign below pushes casters away from the light.
    const float texel = 2 * sphere.w / float(tileSize);
    const Vector4 bias = shadowBias * (-texel);
    cmd.SetGlobalVector(RenderingData::kShadowBias, {bias.x, bias.y, bias.z, bias.w});
    cmd.SetGlobalVector(RenderingData::kLightPosition, mainLightPosition);
    // Submits the tile's viewport, matrices and bias before DrawShadows, which is issued on the
    // context directly.
    Execute();
    context->DrawShadows(settings);
  }
  cmd.SetGlobalMatrixArray(RenderingData::kMainLightWorldToShadow, mainLightWorldToShadow);
  cmd.SetGlobalVector(RenderingData::kMainLightShadowParams, mainLightShadowParams);
  cmd.SetGlobalInt(RenderingData::kMainLightCascadeCount, cascadeCount);
  cmd.SetGlobalVectorArray(RenderingData::kMainLightCascadeCullingSpheres, mainLightCascadeCullingSpheres);
  cmd.SetGlobalVectorArray(RenderingData::kMainLightSoftShadowOffset, mainLightShadowOffset);
  cmd.EnableShaderKeyword("_MAIN_LIGHT_SHADOWS");
  // One cascade left must not keep sampling as if there were several.
  if (cascadeCount > 1) {
    cmd.EnableShaderKeyword("_MAIN_LIGHT_SHADOWS_CASCADE");
  } else {
    cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS_CASCADE");
  }
  Execute();
}

void RenderPassMainLight::OnPostRender() {
  // Valid whether or not there was a light, as both paths through OnPreRender request this
  // texture.
  cmd.ReleaseTemporaryRT(RenderingData::kMainLightShadowmapTexture);
  Execute();
}

}  // namespace crisp
