// The per-camera frame record every pass receives, and the shader property ids of the pipeline.
// The quoted names are the contract with the shaders.
#pragma once

#include <cstdint>

#include "platform/math/VectorInt.h"
#include "platform/render/Culling.h"
#include "platform/render/RenderTypes.h"

namespace crisp {

// Passed by const reference to each pass's OnPreRender; the base class copies only the culling
// results, so a pass must take what else it needs there.
struct RenderingData {
  platform::CullingResults cullingResults;
  // The post-process pass sizes its temporary targets from this and divides 1 by both parts for
  // the texel size, so neither may be zero.
  platform::Vector2Int renderBufferSize;
  bool isRenderingToBuffer = false;
  bool isRenderingScaled = false;
  std::int32_t finalTextureId = 0;
  // All 32 bits set: no layer is masked out.
  std::uint32_t renderingLayerMask = 0xFFFFFFFFu;
  platform::RenderTextureFormat coloRenderTextureFormat = platform::RenderTextureFormat::Default;
  // -1 lies outside any list index and stands until a main light is set.
  std::int32_t mainLightIndex = -1;

  // Defined in the .cpp from a run-time lookup, so these ids are not constant expressions and
  // cannot serve as case labels or array sizes.
  static const int kColorAttachmentId;
  static const int kDepthAttachmentId;
  static const int kCameraOpaqueTextureId;
  static const int kCameraDepthTextureId;
  static const int kCameraFinalTextureId;
  static const int kSourceTextureId;
  static const int kSourceTextureTexelSizeId;
  static const int kSrcBlendId;
  static const int kDstBlendId;
  static const int kMainLightPosition;
  static const int kMainLightColor;
  static const int kMainLightOcclusionProbes;
  static const int kMainLightWorldToShadow;
  static const int kMainLightShadowParams;
  static const int kMainLightShadowmapTexture;
  static const int kMainLightCascadeCount;
  static const int kMainLightCascadeCullingSpheres;
  static const int kMainLightSoftShadowOffset;
  static const int kShadowBias;
  static const int kLightPosition;
  static const int kAdditionalLightsCount;
  static const int kAdditionalLightsPosition;
  static const int kAdditionalLightsColor;
  static const int kAdditionalLightsAttenuation;
  static const int kAdditionalLightsSpotDir;
  static const int kAdditionalLightsOcclusionProbes;
  static const int kAdditionalLightsShadowmapTexture;
  static const int kAdditionalShadowParams;
  static const int kAdditionalLightsWorldToShadow;
  static const int kAdditionalShadowOffset;
  static const int kAdditionalShadowFadeParams;
};

}  // namespace crisp
