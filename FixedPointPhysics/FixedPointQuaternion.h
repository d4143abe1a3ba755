// FixedPointQuaternion: the deterministic rotation of the game code; components are FixedPoint64.
//
// Public angles are in degrees (Euler, AngleAxis, RotateTowards, Angle, eulerAngles);
// CreateFromYawPitchRoll takes radians. Each formula keeps the grouping that fixes its rounding.
// Because Acos never returns less than about 0.0353, Slerp and RotateTowards never divide by zero,
// and two equal rotations still give a result a little off the input; Angle(identity, identity)
// is about 4.04 degrees. Plain value (32 bytes); only Set, Normalize() and SetFromToRotation change it.
#pragma once

#include <string>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointVector3.h"

namespace crisp {
namespace platform {
struct Quaternion;
}  // namespace platform

struct FixedPointMatrix;

struct FixedPointQuaternion {
  FixedPoint64 x;
  FixedPoint64 y;
  FixedPoint64 z;
  FixedPoint64 w;

  static const FixedPointQuaternion identity;

  constexpr FixedPointQuaternion() = default;
  constexpr FixedPointQuaternion(FixedPoint64 x_, FixedPoint64 y_, FixedPoint64 z_, FixedPoint64 w_)
      : x(x_), y(y_), z(z_), w(w_) {}
  constexpr void Set(FixedPoint64 new_x, FixedPoint64 new_y, FixedPoint64 new_z, FixedPoint64 new_w) {
    x = new_x;
    y = new_y;
    z = new_z;
    w = new_w;
  }

  static FixedPointQuaternion Add(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2);
  static void Add(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2, FixedPointQuaternion& result);
  static FixedPointQuaternion Subtract(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2);
  static void Subtract(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2,
                       FixedPointQuaternion& result);
  // Hamilton product.
  static FixedPointQuaternion Multiply(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2);
  static void Multiply(const FixedPointQuaternion& quaternion1, const FixedPointQuaternion& quaternion2,
                       FixedPointQuaternion& result);
  static FixedPointQuaternion Multiply(const FixedPointQuaternion& quaternion1, FixedPoint64 scaleFactor);
  static void Multiply(const FixedPointQuaternion& quaternion1, FixedPoint64 scaleFactor, FixedPointQuaternion& result);

  static FixedPoint64 Dot(const FixedPointQuaternion& a, const FixedPointQuaternion& b);
  static FixedPointQuaternion Conjugate(const FixedPointQuaternion& value);
  static FixedPointQuaternion Inverse(const FixedPointQuaternion& rotation);
  void Normalize();

  // Lerp clamps t to [0, One]; both normalise the result.
  static FixedPointQuaternion Lerp(const FixedPointQuaternion& a, const FixedPointQuaternion& b, FixedPoint64 t);
  static FixedPointQuaternion LerpUnclamped(const FixedPointQuaternion& a, const FixedPointQuaternion& b, FixedPoint64 t);
  // t clamped to [0, One].
  static FixedPointQuaternion Slerp(const FixedPointQuaternion& from, const FixedPointQuaternion& to, FixedPoint64 t);
  // Returns `to` (negated when the dot product was negative) once maxDegreesDelta reaches the angle.
  static FixedPointQuaternion RotateTowards(const FixedPointQuaternion& from, const FixedPointQuaternion& to,
                                            FixedPoint64 maxDegreesDelta);

  static FixedPointQuaternion Euler(FixedPoint64 x, FixedPoint64 y, FixedPoint64 z);
  static FixedPointQuaternion Euler(const FixedPointVector3& eulerAngles);
  static void CreateFromYawPitchRoll(FixedPoint64 yaw, FixedPoint64 pitch, FixedPoint64 roll, FixedPointQuaternion& result);
  static FixedPointQuaternion AngleAxis(FixedPoint64 angle, const FixedPointVector3& axis);
  static FixedPointQuaternion CreateFromMatrix(const FixedPointMatrix& matrix);
  static void CreateFromMatrix(const FixedPointMatrix& matrix, FixedPointQuaternion& result);
  static FixedPointQuaternion LookRotation(const FixedPointVector3& forward);
  static FixedPointQuaternion LookRotation(const FixedPointVector3& forward, const FixedPointVector3& upwards);
  // Opposite vectors give the zero quaternion.
  static FixedPointQuaternion FromToRotation(const FixedPointVector3& fromVector, const FixedPointVector3& toVector);
  void SetFromToRotation(const FixedPointVector3& fromDirection, const FixedPointVector3& toDirection);

  FixedPointVector3 eulerAngles() const;
  static FixedPoint64 Angle(const FixedPointQuaternion& a, const FixedPointQuaternion& b);

  friend FixedPointQuaternion operator+(const FixedPointQuaternion& a, const FixedPointQuaternion& b) { return Add(a, b); }
  friend FixedPointQuaternion operator-(const FixedPointQuaternion& a, const FixedPointQuaternion& b) { return Subtract(a, b); }
  friend FixedPointQuaternion operator*(const FixedPointQuaternion& a, const FixedPointQuaternion& b) { return Multiply(a, b); }
  friend FixedPointQuaternion operator*(const FixedPointQuaternion& q, FixedPoint64 scale) { return Multiply(q, scale); }
  // The vector rotated by the quaternion.
  friend FixedPointVector3 operator*(const FixedPointQuaternion& rotation, const FixedPointVector3& point);
  friend constexpr bool operator==(const FixedPointQuaternion& a, const FixedPointQuaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }

  // "({0:f1}, {1:f1}, {2:f1}, {3:f1})" of the components as float.
  std::string ToString() const;
  // The engine's quaternion (include platform/math/Quaternion.h), each component by AsFloat.
  platform::Quaternion ToQuaternion() const;
};

inline constexpr FixedPointQuaternion FixedPointQuaternion::identity{FixedPoint64::Zero, FixedPoint64::Zero,
                                                                     FixedPoint64::Zero, FixedPoint64::One};

}  // namespace crisp
