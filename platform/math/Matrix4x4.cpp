/*
 * Builds, applies and inverts matrices that are stored by column but addressed as (row, column)
 * through operator(). TRS writes a composed transform, and the three Multiply methods send a
 * vector through the matrix-vector product, differing in the w they feed in and in what they do
 * with the w that comes out. Code that indexes m directly must put the column first.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace crisp::platform {

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

// Writes translation * rotation * scale in one go: each rotation column is multiplied by its own
// axis's scale, so scale acts first and translation last. The formula holds for a unit q, which is
// not normalised here.
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r;
  r(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
  r(1, 0) = (2 * (x * y + w * z)) * s.x;
  r(2, 0) = (2 * (x * z - w * y)) * s.x;
  r(0, 1) = (2 * (x * y - w * z)) * s.y;
  r(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
  r(2, 1) = (2 * (y * z + w * x)) * s.y;
  r(0, 2) = (2 * (x * z + w * y)) * s.z;
  r(1, 2) = (2 * (y * z - w * x)) * s.z;
  r(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
  r(0, 3) = p.x;
  r(1, 3) = p.y;
  r(2, 3) = p.z;
  r(3, 3) = 1;
  return r;
}

void Matrix4x4::SetColumn(int i, Vector4 c) {
  m[i][0] = c.x;
  m[i][1] = c.y;
  m[i][2] = c.z;
  m[i][3] = c.w;
}

void Matrix4x4::SetRow(int i, Vector4 r) {
  m[0][i] = r.x;
  m[1][i] = r.y;
  m[2][i] = r.z;
  m[3][i] = r.w;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4{p, 1};
  // A resulting w of 0 has no finite projection; dividing by 1 instead returns the undivided
  // coordinates.
  const float w = r.w == 0 ? 1.0f : r.w;
  return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Vector4 r = *this * Vector4{p, 1};
  return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // With w = 0 the translation column contributes nothing; scale still applies, so the length can
  // change.
  const Vector4 r = *this * Vector4{v, 0};
  return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
  return r;
}

float Matrix4x4::determinant() const {
  const Matrix4x4& a = *this;
  float det = 0;
  for (int c = 0; c < 4; ++c) {
    // Cofactor expansion along row 0.
    float minor[3][3];
    for (int r = 1; r < 4; ++r) {
      // Counts the kept columns apart from k, so the minor stays packed: for c = 1, columns 0, 2
      // and 3 land in 0, 1 and 2.
      int mc = 0;
      for (int k = 0; k < 4; ++k) {
        if (k == c) continue;
        minor[r - 1][mc++] = a(r, k);
      }
    }
    const float d3 = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                     minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                     minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
    det += ((c % 2) ? -1.0f : 1.0f) * a(0, c) * d3;
  }
  return det;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting, in double for headroom.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The left half starts as this matrix and the right half as the identity; the row steps that
      // reduce the left to the identity turn the right into the inverse.
      a[r][c] = (*this)(r, c);
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // Taking the largest remaining entry of the column keeps the divisor away from zero and limits
    // rounding error.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // The limit is absolute, not relative to the size of the entries.
    if (std::fabs(a[pivot][c]) < 1e-12) return zero();
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double inv = 1.0 / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0) continue;
      // Copied because the loop below overwrites a[r][c] when k reaches c, while later columns
      // still need the factor.
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = float(a[r][c + 4]);
  return out;
}

// Compares exactly, so a product that is the identity only up to rounding gives false.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

// In a * b applied to a vector, b acts first.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
      r(row, col) = s;
    }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (m[c][r] != o.m[c][r]) return false;
  return true;
}

bool Matrix4x4::Approximately(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(a.m[c][r] - b.m[c][r]) > tolerance) return false;
  return true;
}

}  // namespace crisp::platform
