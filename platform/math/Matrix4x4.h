// 4x4 float matrix, column vectors (p' = M * p). Element (row, column); storage is by column.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector4.h"

namespace crisp::platform {

struct Matrix4x4 {
  float m[4][4] = {};  // m[column][row]

  static Matrix4x4 identity();
  static Matrix4x4 zero() { return {}; }
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

  float operator()(int row, int column) const { return m[column][row]; }
  float& operator()(int row, int column) { return m[column][row]; }

  Vector4 GetColumn(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
  Vector4 GetRow(int i) const { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }
  void SetColumn(int i, Vector4 c);
  void SetRow(int i, Vector4 r);

  // Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point (ignores the projective row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Transform of a direction (no translation).
  Vector3 MultiplyVector(Vector3 v) const;

  Matrix4x4 transpose() const;
  // General inverse; the zero matrix when singular.
  Matrix4x4 inverse() const;
  float determinant() const;
  bool isIdentity() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
  bool operator==(const Matrix4x4& o) const;

  static bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f);
};

}  // namespace crisp::platform
