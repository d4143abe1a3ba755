// Integer 2- and 3-vectors (grid cells, pixel sizes).
#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace crisp::platform {

struct Vector2Int {
  int x = 0, y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  // Floats hold whole numbers exactly up to 16777216; larger ones may round to a neighbour.
  constexpr operator Vector2() const { return {float(x), float(y)}; }  // NOLINT: widening is lossless enough

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The rounded values have to fit an
  // int.
  static Vector2Int RoundToInt(Vector2 v) { return {int(std::lround(v.x)), int(std::lround(v.y))}; }

  // Plain int arithmetic, so callers keep the sums within range; signed overflow is undefined.
  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
  int x = 0, y = 0, z = 0;

  constexpr Vector3Int() = default;
  // z may be left out, which puts a 2D cell in the plane z = 0.
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr operator Vector3() const { return {float(x), float(y), float(z)}; }  // NOLINT

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }
  static Vector3Int RoundToInt(Vector3 v) {
    return {int(std::lround(v.x)), int(std::lround(v.y)), int(std::lround(v.z))};
  }

  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  // A fractional factor is converted to int on the way in, so 0.5f becomes 0 and so does the
  // result; convert to Vector3 first to scale by fractions.
  constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3Int&) const = default;
};

}  // namespace crisp::platform
