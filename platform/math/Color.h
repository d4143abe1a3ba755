// RGBA colour with float channels in [0, 1] (gamma space unless said otherwise), and its 8-bit form.
#pragma once

#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"

namespace crisp::platform {

// Neither construction nor arithmetic clamps the channels, so sums and products may leave [0, 1];
// Color32::From clamps them on the way to bytes.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // The fractions are 235/255 and 4/255, so as bytes this is 255, 235, 4.
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  // sRGB transfer curve per colour channel; alpha stays as it is.
  Color linear() const;
  Color gamma() const;
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);

  // Blends the stored values as they are, alpha included, so two gamma colours are mixed in gamma
  // space. Since t is clamped, 1.5 gives the same as 1.
  static constexpr Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  constexpr explicit operator Vector4() const { return {r, g, b, a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled with the rest: opaque white times 0.5 is half-transparent grey.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

// 8-bit RGBA as stored in textures.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Clamps each channel to [0, 1] and rounds to the nearest byte.
  static Color32 From(Color c);
  // Color32::From undoes this exactly, since rounding absorbs the float error: 128 becomes about
  // 0.50196 and returns as 128.
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace crisp::platform
