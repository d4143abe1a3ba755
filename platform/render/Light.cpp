/*
 * Keeps the list of enabled lights that culling walks, along with the scene's lighting settings.
 * Both live in function-local statics, created on first use, and the settings are changed through
 * the returned references.
 */
#include "platform/render/Light.h"

namespace crisp::platform {
namespace {
std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

WeakRef<Light>& RenderSettings::sun() {
  static WeakRef<Light> light;
  return light;
}
Material*& RenderSettings::skybox() {
  static Material* material = nullptr;
  return material;
}
Color& RenderSettings::ambientSky() {
  static Color c{0.32f, 0.38f, 0.48f, 1};
  return c;
}
Color& RenderSettings::ambientGround() {
  static Color c{0.18f, 0.16f, 0.14f, 1};
  return c;
}

Color Light::finalColor() const {
  // Converted before scaling, because intensity is proportional only in linear space.
  const Color l = color.linear();
  return {l.r * intensity, l.g * intensity, l.b * intensity, 1};
}

const std::vector<Light*>& Light::enabledLights() { return Enabled(); }
void Light::OnEnable() { Enabled().push_back(this); }
void Light::OnDisable() { std::erase(Enabled(), this); }

}  // namespace crisp::platform
