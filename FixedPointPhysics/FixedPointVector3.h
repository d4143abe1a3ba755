// FixedPointVector3: the deterministic 3D vector of the game code; components are FixedPoint64.
//
// Every form of an operation (returning, by-reference with `result`, operator, in place) computes
// the same bits. Unlike FixedPointVector2, division by a scalar divides each component directly,
// and Lerp never clamps. A vector is a row vector multiplied from the left by a FixedPointMatrix.
// Plain value (24 bytes); only Set, Scale(other), Normalize(), Negate() and MakeZero() change it.
#pragma once

#include <string>
#include <utility>

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp {
namespace platform {
struct Vector3;
struct Vector3Int;
}  // namespace platform

struct FixedPointVector2;
struct FixedPointMatrix;

struct FixedPointVector3 {
  FixedPoint64 x;
  FixedPoint64 y;
  FixedPoint64 z;

  static const FixedPoint64 ZeroEpsilonSq;  // FixedPointMath::Epsilon itself, not its square
  static const FixedPointVector3 Arbitrary;
  static const FixedPointVector3 zero;
  static const FixedPointVector3 left;
  static const FixedPointVector3 right;
  static const FixedPointVector3 up;
  static const FixedPointVector3 down;
  static const FixedPointVector3 back;
  static const FixedPointVector3 forward;
  static const FixedPointVector3 one;
  static const FixedPointVector3 MinValue;
  static const FixedPointVector3 MaxValue;
  static const FixedPointVector3 InternalZero;

  constexpr FixedPointVector3() = default;
  constexpr FixedPointVector3(FixedPoint64 x_, FixedPoint64 y_, FixedPoint64 z_) : x(x_), y(y_), z(z_) {}
  constexpr FixedPointVector3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit FixedPointVector3(FixedPoint64 xyz) : x(xyz), y(xyz), z(xyz) {}
  // From the engine's vectors (include platform/math/Vector3.h and VectorInt.h to use them):
  // each float component by the float conversion, each integer n as n << 32.
  explicit FixedPointVector3(const platform::Vector3& vector);
  explicit FixedPointVector3(const platform::Vector3Int& vector);
  constexpr void Set(FixedPoint64 x_, FixedPoint64 y_, FixedPoint64 z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  constexpr void MakeZero() { x = y = z = FixedPoint64::Zero; }

  static FixedPointVector3 Add(const FixedPointVector3& value1, const FixedPointVector3& value2);
  static void Add(const FixedPointVector3& value1, const FixedPointVector3& value2, FixedPointVector3& result);
  static FixedPointVector3 Subtract(const FixedPointVector3& value1, const FixedPointVector3& value2);
  static void Subtract(const FixedPointVector3& value1, const FixedPointVector3& value2, FixedPointVector3& result);
  void Negate();
  static FixedPointVector3 Negate(const FixedPointVector3& value);
  static void Negate(const FixedPointVector3& value, FixedPointVector3& result);
  static FixedPointVector3 Abs(const FixedPointVector3& other);

  static FixedPointVector3 Scale(const FixedPointVector3& vecA, const FixedPointVector3& vecB);
  void Scale(const FixedPointVector3& other);
  static FixedPointVector3 Multiply(const FixedPointVector3& value1, FixedPoint64 scaleFactor);
  static void Multiply(const FixedPointVector3& value1, FixedPoint64 scaleFactor, FixedPointVector3& result);
  // Three true divisions (x / s, y / s, z / s).
  static FixedPointVector3 Divide(const FixedPointVector3& value1, FixedPoint64 scaleFactor);
  static void Divide(const FixedPointVector3& value1, FixedPoint64 scaleFactor, FixedPointVector3& result);

  static FixedPoint64 Dot(const FixedPointVector3& vector1, const FixedPointVector3& vector2);
  static FixedPointVector3 Cross(const FixedPointVector3& vector1, const FixedPointVector3& vector2);
  static void Cross(const FixedPointVector3& vector1, const FixedPointVector3& vector2, FixedPointVector3& result);

  // Lengths of wrapped (negative) squares count as Sqrt(MaxValue).
  FixedPoint64 sqrMagnitude() const;
  FixedPoint64 magnitude() const;
  FixedPoint64 sqrMagnitudeXZ() const;
  static FixedPoint64 Distance(const FixedPointVector3& v1, const FixedPointVector3& v2);
  static FixedPoint64 DistanceXZ(const FixedPointVector3& v1, const FixedPointVector3& v2);
  // The rounded sqrMagnitude is zero (raw (1, 0, 0) counts as zero) / below ZeroEpsilonSq.
  bool IsZero() const;
  bool IsNearlyZero() const;

  // Each component times One / magnitude; the zero vector stays zero.
  static FixedPointVector3 Normalize(const FixedPointVector3& value);
  static void Normalize(const FixedPointVector3& value, FixedPointVector3& result);
  void Normalize();
  FixedPointVector3 normalized() const;
  // Always rescales to maxLength, also a shorter vector.
  static FixedPointVector3 ClampMagnitude(const FixedPointVector3& vector, FixedPoint64 maxLength);

  static FixedPointVector3 Min(const FixedPointVector3& value1, const FixedPointVector3& value2);
  static void Min(const FixedPointVector3& value1, const FixedPointVector3& value2, FixedPointVector3& result);
  static FixedPointVector3 Max(const FixedPointVector3& value1, const FixedPointVector3& value2);
  static void Max(const FixedPointVector3& value1, const FixedPointVector3& value2, FixedPointVector3& result);
  // Unclamped: from + (to - from) * percent.
  static FixedPointVector3 Lerp(const FixedPointVector3& from, const FixedPointVector3& to, FixedPoint64 percent);
  // Zero when onNormal's squared length is below Epsilon; a single division.
  static FixedPointVector3 Project(const FixedPointVector3& vector, const FixedPointVector3& onNormal);

  // Row vector times the matrix / times its transpose.
  static FixedPointVector3 Transform(const FixedPointVector3& position, const FixedPointMatrix& matrix);
  static void Transform(const FixedPointVector3& position, const FixedPointMatrix& matrix, FixedPointVector3& result);
  static void TransposedTransform(const FixedPointVector3& position, const FixedPointMatrix& matrix,
                                  FixedPointVector3& result);

  // Degrees, with the accuracy of the arc-cosine table (a vector with itself gives about 2.02).
  static FixedPoint64 Angle(const FixedPointVector3& a, const FixedPointVector3& b);
  static void Swap(FixedPointVector3& vector1, FixedPointVector3& vector2) { std::swap(vector1, vector2); }

  friend FixedPointVector3 operator+(const FixedPointVector3& a, const FixedPointVector3& b) { return Add(a, b); }
  friend FixedPointVector3 operator-(const FixedPointVector3& a, const FixedPointVector3& b) { return Subtract(a, b); }
  friend FixedPointVector3 operator-(const FixedPointVector3& value) { return Negate(value); }
  friend FixedPointVector3 operator*(const FixedPointVector3& value, FixedPoint64 scale) { return Multiply(value, scale); }
  friend FixedPointVector3 operator*(FixedPoint64 scale, const FixedPointVector3& value) { return Multiply(value, scale); }
  // vector * vector is the dot product, vector % vector the cross product.
  friend FixedPoint64 operator*(const FixedPointVector3& a, const FixedPointVector3& b) { return Dot(a, b); }
  friend FixedPointVector3 operator%(const FixedPointVector3& a, const FixedPointVector3& b) { return Cross(a, b); }
  friend FixedPointVector3 operator/(const FixedPointVector3& value, FixedPoint64 divider) { return Divide(value, divider); }
  friend constexpr bool operator==(const FixedPointVector3& a, const FixedPointVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }

  template <class Other>
  bool Equals(const Other& other) const {
    if constexpr (std::is_same_v<Other, FixedPointVector3>) {
      return *this == other;
    } else {
      return false;
    }
  }
  // hash(x) ^ hash(y) ^ hash(z) with the FixedPoint64 hash.
  int32_t GetHashCode() const;
  // "({0:f1}, {1:f1}, {2:f1})" of the components as float.
  std::string ToString() const;
  // (x, y).
  explicit operator FixedPointVector2() const;
  // To the engine's vectors: each component by AsFloat / AsInt.
  platform::Vector3 ToVector3() const;
  platform::Vector3Int ToVector3Int() const;
};

inline constexpr FixedPoint64 FixedPointVector3::ZeroEpsilonSq = FixedPoint64::Epsilon;
inline constexpr FixedPointVector3 FixedPointVector3::Arbitrary{FixedPoint64::One, FixedPoint64::One, FixedPoint64::One};
inline constexpr FixedPointVector3 FixedPointVector3::zero{FixedPoint64::Zero, FixedPoint64::Zero, FixedPoint64::Zero};
inline constexpr FixedPointVector3 FixedPointVector3::left{-FixedPoint64::One, FixedPoint64::Zero, FixedPoint64::Zero};
inline constexpr FixedPointVector3 FixedPointVector3::right{FixedPoint64::One, FixedPoint64::Zero, FixedPoint64::Zero};
inline constexpr FixedPointVector3 FixedPointVector3::up{FixedPoint64::Zero, FixedPoint64::One, FixedPoint64::Zero};
inline constexpr FixedPointVector3 FixedPointVector3::down{FixedPoint64::Zero, -FixedPoint64::One, FixedPoint64::Zero};
inline constexpr FixedPointVector3 FixedPointVector3::back{FixedPoint64::Zero, FixedPoint64::Zero, -FixedPoint64::One};
inline constexpr FixedPointVector3 FixedPointVector3::forward{FixedPoint64::Zero, FixedPoint64::Zero, FixedPoint64::One};
inline constexpr FixedPointVector3 FixedPointVector3::one{FixedPoint64::One, FixedPoint64::One, FixedPoint64::One};
inline constexpr FixedPointVector3 FixedPointVector3::MinValue{FixedPoint64::MinValue, FixedPoint64::MinValue, FixedPoint64::MinValue};
inline constexpr FixedPointVector3 FixedPointVector3::MaxValue{FixedPoint64::MaxValue, FixedPoint64::MaxValue, FixedPoint64::MaxValue};
inline constexpr FixedPointVector3 FixedPointVector3::InternalZero = FixedPointVector3::zero;

}  // namespace crisp
