// FixedPointMatrix: the deterministic 3x3 rotation-and-scale matrix of the game code.
//
// Mrc is row r, column c; a vector is a row vector multiplied from the left
// (FixedPointVector3::Transform). Each formula keeps the grouping that fixes its rounding. Two
// inverses exist with different bits: Inverse (1024-scaled cofactors; a singular matrix gives nine
// PositiveInfinity values) and Invert (through the reciprocal determinant; a singular matrix gives
// the negated cofactors). Rotation builders and CreateFromYawPitchRoll take radians. Plain value
// (72 bytes); nothing fails and nothing allocates.
#pragma once

#include <string>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointVector3.h"

namespace crisp {

struct FixedPointQuaternion;

struct FixedPointMatrix {
  FixedPoint64 M11, M12, M13;
  FixedPoint64 M21, M22, M23;
  FixedPoint64 M31, M32, M33;

  static const FixedPointMatrix Identity;
  static const FixedPointMatrix Zero;
  static const FixedPointMatrix InternalIdentity;

  constexpr FixedPointMatrix() = default;
  constexpr FixedPointMatrix(FixedPoint64 m11, FixedPoint64 m12, FixedPoint64 m13, FixedPoint64 m21, FixedPoint64 m22,
                             FixedPoint64 m23, FixedPoint64 m31, FixedPoint64 m32, FixedPoint64 m33)
      : M11(m11), M12(m12), M13(m13), M21(m21), M22(m22), M23(m23), M31(m31), M32(m32), M33(m33) {}

  static FixedPointMatrix Multiply(const FixedPointMatrix& matrix1, const FixedPointMatrix& matrix2);
  static void Multiply(const FixedPointMatrix& matrix1, const FixedPointMatrix& matrix2, FixedPointMatrix& result);
  static FixedPointMatrix Multiply(const FixedPointMatrix& matrix1, FixedPoint64 scaleFactor);
  static void Multiply(const FixedPointMatrix& matrix1, FixedPoint64 scaleFactor, FixedPointMatrix& result);
  static FixedPointMatrix Add(const FixedPointMatrix& matrix1, const FixedPointMatrix& matrix2);
  static void Add(const FixedPointMatrix& matrix1, const FixedPointMatrix& matrix2, FixedPointMatrix& result);
  static FixedPointMatrix Transpose(const FixedPointMatrix& matrix);
  static void Transpose(const FixedPointMatrix& matrix, FixedPointMatrix& result);

  FixedPoint64 Determinant() const;
  FixedPoint64 Trace() const;
  static FixedPointMatrix Inverse(const FixedPointMatrix& matrix);
  static void Inverse(const FixedPointMatrix& matrix, FixedPointMatrix& result);
  static void Invert(const FixedPointMatrix& matrix, FixedPointMatrix& result);

  static FixedPointMatrix CreateRotationX(FixedPoint64 radians);
  static void CreateRotationX(FixedPoint64 radians, FixedPointMatrix& result);
  static FixedPointMatrix CreateRotationY(FixedPoint64 radians);
  static void CreateRotationY(FixedPoint64 radians, FixedPointMatrix& result);
  static FixedPointMatrix CreateRotationZ(FixedPoint64 radians);
  static void CreateRotationZ(FixedPoint64 radians, FixedPointMatrix& result);
  static FixedPointMatrix CreateFromYawPitchRoll(FixedPoint64 yaw, FixedPoint64 pitch, FixedPoint64 roll);
  static FixedPointMatrix CreateFromQuaternion(const FixedPointQuaternion& quaternion);
  static void CreateFromQuaternion(const FixedPointQuaternion& quaternion, FixedPointMatrix& result);
  // Radians; the axis is used as given (not normalised).
  static void CreateFromAxisAngle(const FixedPointVector3& axis, FixedPoint64 angle, FixedPointMatrix& result);
  static FixedPointMatrix AngleAxis(FixedPoint64 angle, const FixedPointVector3& axis);
  // Rows: the normalised cross(upwards, forward), cross(z, x), the normalised forward.
  static FixedPointMatrix LookAt(const FixedPointVector3& forward, const FixedPointVector3& upwards);
  static void LookAt(const FixedPointVector3& forward, const FixedPointVector3& upwards, FixedPointMatrix& result);
  static FixedPointMatrix CreateFromLookAt(const FixedPointVector3& position, const FixedPointVector3& target);

  // Degrees.
  FixedPointVector3 eulerAngles() const;

  friend FixedPointMatrix operator*(const FixedPointMatrix& a, const FixedPointMatrix& b) { return Multiply(a, b); }
  friend FixedPointMatrix operator+(const FixedPointMatrix& a, const FixedPointMatrix& b) { return Add(a, b); }
  // value1 + value2 * (-One), element-wise.
  friend FixedPointMatrix operator-(const FixedPointMatrix& a, const FixedPointMatrix& b) {
    return Add(a, Multiply(b, -FixedPoint64::One));
  }
  friend constexpr bool operator==(const FixedPointMatrix& a, const FixedPointMatrix& b) {
    return a.M11 == b.M11 && a.M12 == b.M12 && a.M13 == b.M13 && a.M21 == b.M21 && a.M22 == b.M22 && a.M23 == b.M23 &&
           a.M31 == b.M31 && a.M32 == b.M32 && a.M33 == b.M33;
  }
  template <class Other>
  bool Equals(const Other& other) const {
    if constexpr (std::is_same_v<Other, FixedPointMatrix>) {
      return *this == other;
    } else {
      return false;
    }
  }
  int32_t GetHashCode() const;
  // The nine raw values in decimal, "M11|M12|...|M33".
  std::string ToString() const;
};

inline constexpr FixedPointMatrix FixedPointMatrix::Identity{FixedPoint64::One,  FixedPoint64::Zero, FixedPoint64::Zero,
                                                             FixedPoint64::Zero, FixedPoint64::One,  FixedPoint64::Zero,
                                                             FixedPoint64::Zero, FixedPoint64::Zero, FixedPoint64::One};
inline constexpr FixedPointMatrix FixedPointMatrix::Zero{};
inline constexpr FixedPointMatrix FixedPointMatrix::InternalIdentity = FixedPointMatrix::Identity;

}  // namespace crisp
