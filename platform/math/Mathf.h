// Float helpers shared by the value types.
#pragma once

#include <algorithm>
#include <cmath>

namespace crisp::platform {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1e-6f;

  static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // The tolerance grows with the larger magnitude, 0.001 at 1000, and below 8 stays at 8e-6 so
  // values near zero can still match.
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
  // Angle in degrees brought into [0, 360).
  static float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    // A tiny negative remainder rounds to exactly 360 in the addition above, which the half-open
    // range excludes.
    return r >= 360.0f ? 0.0f : r;
  }
};

}  // namespace crisp::platform
