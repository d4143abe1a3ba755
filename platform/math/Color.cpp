/*
 * Converts colours between gamma and linear light and packs them into bytes; alpha skips the
 * transfer curve.
 */
#include "platform/math/Color.h"

#include <cmath>

namespace crisp::platform {

float Color::GammaToLinearSpace(float v) {
  if (v <= 0.04045f) return v / 12.92f;
  return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToGammaSpace(float v) {
  if (v <= 0.0031308f) return v * 12.92f;
  return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

Color Color::linear() const { return {GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), a}; }

Color Color::gamma() const { return {LinearToGammaSpace(r), LinearToGammaSpace(g), LinearToGammaSpace(b), a}; }

Color32 Color32::From(Color c) {
  // Clamping first brings out-of-range values to the ends, so 1.5 gives 255 instead of wrapping;
  // 0.5 gives 127.5, which rounds to 128.
  auto channel = [](float v) { return std::uint8_t(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace crisp::platform
