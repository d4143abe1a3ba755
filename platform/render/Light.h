// Lights: directional (the sun), point and spot. Colour is gamma-space; the final colour that
// shaders get is the linear colour times intensity. The light shines along its transform's
// forward (+z). Enabled lights on active objects are the ones culled. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Color.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class Material;

class Light : public MonoBehaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;       // full outer cone angle, degrees
  float innerSpotAngle = 21.8f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  float shadowBias = 0.05f;
  float shadowNormalBias = 0.4f;
  float shadowNearPlane = 0.2f;
  std::uint32_t renderingLayerMask = 1;
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  LightBakingOutput bakingOutput;

  Color finalColor() const;

  static const std::vector<Light*>& enabledLights();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide lighting settings.
struct RenderSettings {
  // The light the lighting setting names as the sun (may be gone or unset).
  static WeakRef<Light>& sun();
  // Drawn by the skybox pass; null: the built-in procedural sky.
  static Material*& skybox();
  static Color& ambientSky();
  static Color& ambientGround();
};

}  // namespace crisp::platform
