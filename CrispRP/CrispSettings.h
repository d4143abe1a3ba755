// The settings records stored in the pipeline asset. Defaults are what a new record holds.
#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"

namespace crisp {

// Sample counts of the intermediate buffers.
enum class MSAA : std::int32_t { Disable = 1, _2x = 2, _4x = 4, _8x = 8 };
// Texture sizes of shadow atlases, in pixels.
enum class ShadowResolution : std::int32_t { _256 = 256, _512 = 512, _1024 = 1024, _2048 = 2048, _4096 = 4096, _8192 = 8192 };

struct QualitySettings {
  bool allowHDR = true;
  float renderScale = 1.0f;  // 0.1 to 2
  MSAA antiAliasing = MSAA::Disable;
};

struct MainLightSettings {
  bool enable = true;
  bool castShadows = true;
  ShadowResolution shadowResolution = ShadowResolution::_1024;
};

struct AdditionalLightSettings {
  bool enable = true;
  bool castShadows = false;
  std::int32_t perObjectLimit = 8;  // 0 to 8
  ShadowResolution shadowResolution = ShadowResolution::_1024;
};

struct ShadowSettings {
  float maxDistance = 32;
  std::int32_t cascadeCount = 4;  // 1 to 4, kept there by SetCascadeCount and on load
  float cascadeRatio1 = 0, cascadeRatio2 = 0, cascadeRatio3 = 0;
  float cascadeBoard = 0.1f;
  float depthBias = 0;
  float normalBias = 0;
  bool softShadow = false;

  platform::Vector3 CascadeRatios() const { return {cascadeRatio1, cascadeRatio2, cascadeRatio3}; }
  // The per-cascade arrays hold four entries: other counts would run past them.
  void SetCascadeCount(int count) { cascadeCount = count < 1 ? 1 : (count > 4 ? 4 : count); }
  void OnAfterDeserialize() { SetCascadeCount(cascadeCount); }
};

}  // namespace crisp
