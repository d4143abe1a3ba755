/*
 * Implements matrix arithmetic, two inverses, the rotation builders and the readouts as Euler
 * angles, hash and text. Operations offered both by value and with a result parameter share one
 * body, so both forms give the same bits. Each matrix result is complete before it is assigned,
 * which lets the result parameter be one of the inputs. Yaw, pitch and roll pass through a
 * quaternion, and CreateFromLookAt passes through LookAt, so a change to those steps also changes
 * their callers. No state is kept between calls.
 */
#include "FixedPointPhysics/FixedPointMatrix.h"

#include <string>

#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/SumOfSquaresRoot.h"

namespace crisp {
namespace {

using M = FixedPointMatrix;
using F = FixedPoint64;

// Exact raw multiple k * value, wrapping.
F Times(int64_t k, F value) {
  // Unsigned arithmetic gives defined wrapping where a signed product could overflow.
  return F::FromRaw(static_cast<int64_t>(static_cast<uint64_t>(k) * static_cast<uint64_t>(value.RawValue())));
}
// Uses up ten of the integer bits: with 32 fraction bits, the scaled value fits while the
// element's magnitude is below 2^21 (2097152).
F K(F value) { return Times(1024, value); }

}  // namespace

// Because vectors are rows multiplied from the left, the product applies a first and then b.
// Quaternion products run the other way round.
M M::Multiply(const M& a, const M& b) {
  return {a.M11 * b.M11 + a.M12 * b.M21 + a.M13 * b.M31, a.M11 * b.M12 + a.M12 * b.M22 + a.M13 * b.M32,
          a.M11 * b.M13 + a.M12 * b.M23 + a.M13 * b.M33, a.M21 * b.M11 + a.M22 * b.M21 + a.M23 * b.M31,
          a.M21 * b.M12 + a.M22 * b.M22 + a.M23 * b.M32, a.M21 * b.M13 + a.M22 * b.M23 + a.M23 * b.M33,
          a.M31 * b.M11 + a.M32 * b.M21 + a.M33 * b.M31, a.M31 * b.M12 + a.M32 * b.M22 + a.M33 * b.M32,
          a.M31 * b.M13 + a.M32 * b.M23 + a.M33 * b.M33};
}
void M::Multiply(const M& matrix1, const M& matrix2, M& result) { result = Multiply(matrix1, matrix2); }
M M::Multiply(const M& m, F s) {
  return {m.M11 * s, m.M12 * s, m.M13 * s, m.M21 * s, m.M22 * s, m.M23 * s, m.M31 * s, m.M32 * s, m.M33 * s};
}
void M::Multiply(const M& matrix1, F scaleFactor, M& result) { result = Multiply(matrix1, scaleFactor); }
M M::Add(const M& a, const M& b) {
  return {a.M11 + b.M11, a.M12 + b.M12, a.M13 + b.M13, a.M21 + b.M21, a.M22 + b.M22,
          a.M23 + b.M23, a.M31 + b.M31, a.M32 + b.M32, a.M33 + b.M33};
}
void M::Add(const M& matrix1, const M& matrix2, M& result) { result = Add(matrix1, matrix2); }
M M::Transpose(const M& m) { return {m.M11, m.M21, m.M31, m.M12, m.M22, m.M32, m.M13, m.M23, m.M33}; }
void M::Transpose(const M& matrix, M& result) { result = Transpose(matrix); }

// Three products along the falling diagonals minus three along the rising ones; a diagonal matrix
// of 2, 3, 4 gives 24. Inverse computes its own scaled determinant, so changing this grouping
// affects Invert but not Inverse.
F M::Determinant() const {
  return (M11 * M22) * M33 + (M12 * M23) * M31 + (M13 * M21) * M32 - (M31 * M22) * M13 - (M32 * M23) * M11 -
         (M33 * M21) * M12;
}

F M::Trace() const { return M11 + M22 + M33; }

void M::Invert(const M& m, M& result) {
  // One division serves all nine elements, so the rounding of d enters each of them. For a
  // determinant of 1000000 the raw value of d is near 4295, which leaves about four significant
  // digits.
  F d = F::One / m.Determinant();
  result = {(m.M22 * m.M33 - m.M23 * m.M32) * d, (m.M13 * m.M32 - m.M33 * m.M12) * d,
            (m.M23 * m.M12 - m.M22 * m.M13) * d, (m.M31 * m.M23 - m.M21 * m.M33) * d,
            (m.M11 * m.M33 - m.M13 * m.M31) * d, (m.M21 * m.M13 - m.M23 * m.M11) * d,
            (m.M21 * m.M32 - m.M31 * m.M22) * d, (m.M31 * m.M12 - m.M11 * m.M32) * d,
            (m.M11 * m.M22 - m.M21 * m.M12) * d};
}

// The factor 1024 cancels; it keeps more significant bits in the products of small matrices.
void M::Inverse(const M& m, M& result) {
  // Each term carries the factor 1024 exactly once, as do the cofactors below, so it drops out in
  // the division. For a diagonal matrix of 0.5 the determinant is 1024 * 0.125 = 128, n11 is 1024
  // * 0.25 = 256, and 256 / 128 = 2.
  F det = (K(m.M11) * m.M22) * m.M33 - (K(m.M11) * m.M23) * m.M32 - (K(m.M12) * m.M21) * m.M33 +
          (K(m.M12) * m.M23) * m.M31 + (K(m.M13) * m.M21) * m.M32 - (K(m.M13) * m.M22) * m.M31;
  // The cofactors are already transposed: n12 belongs in row 1, column 2 of the inverse.
  F n11 = K(m.M22) * m.M33 - K(m.M23) * m.M32;
  F n12 = K(m.M13) * m.M32 - K(m.M12) * m.M33;
  F n13 = K(m.M12) * m.M23 - K(m.M22) * m.M13;
  F n21 = K(m.M23) * m.M31 - K(m.M33) * m.M21;
  F n22 = K(m.M11) * m.M33 - K(m.M31) * m.M13;
  F n23 = K(m.M13) * m.M21 - K(m.M23) * m.M11;
  F n31 = K(m.M21) * m.M32 - K(m.M22) * m.M31;
  F n32 = K(m.M31) * m.M12 - K(m.M32) * m.M11;
  F n33 = K(m.M11) * m.M22 - K(m.M21) * m.M12;
  // The test must come before the divisions. It also catches matrices so small that their
  // determinant rounds to zero.
  if (det == F::Zero) {
    F inf = F::PositiveInfinity;
    result = {inf, inf, inf, inf, inf, inf, inf, inf, inf};
    return;
  }
  result = {n11 / det, n12 / det, n13 / det, n21 / det, n22 / det, n23 / det, n31 / det, n32 / det, n33 / det};
}
M M::Inverse(const M& matrix) {
  M result;
  Inverse(matrix, result);
  return result;
}

// Each row is the image of one axis. At PiOver2 row 2 is about (0, 0, 1), so y turns towards z.
M M::CreateRotationX(F radians) {
  F c = F::Cos(radians);
  F s = F::Sin(radians);
  return {F::One, F::Zero, F::Zero, F::Zero, c, s, F::Zero, -s, c};
}
void M::CreateRotationX(F radians, M& result) { result = CreateRotationX(radians); }
// The signs of s are swapped against the X and Z builders because a positive angle here turns z
// towards x.
M M::CreateRotationY(F radians) {
  F c = F::Cos(radians);
  F s = F::Sin(radians);
  return {c, F::Zero, -s, F::Zero, F::One, F::Zero, s, F::Zero, c};
}
void M::CreateRotationY(F radians, M& result) { result = CreateRotationY(radians); }
M M::CreateRotationZ(F radians) {
  F c = F::Cos(radians);
  F s = F::Sin(radians);
  return {c, s, F::Zero, -s, c, F::Zero, F::Zero, F::Zero, F::One};
}
void M::CreateRotationZ(F radians, M& result) { result = CreateRotationZ(radians); }

// Roll is applied first, then pitch, then yaw, an order set by the quaternion builder.
M M::CreateFromYawPitchRoll(F yaw, F pitch, F roll) {
  FixedPointQuaternion quaternion;
  FixedPointQuaternion::CreateFromYawPitchRoll(yaw, pitch, roll, quaternion);
  return CreateFromQuaternion(quaternion);
}

// q must have unit length, since the diagonal terms of the form One - 2 * (yy + zz) rely on it.
// The rows are the images of the axes: q = (0, 0, 0.7071, 0.7071), a quarter turn about z, gives a
// first row of about (0, 1, 0).
void M::CreateFromQuaternion(const FixedPointQuaternion& q, M& result) {
  F xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  F xy = q.x * q.y, zw = q.z * q.w, zx = q.z * q.x;
  F yw = q.y * q.w, yz = q.y * q.z, xw = q.x * q.w;
  result = {F::One - Times(2, yy + zz), Times(2, xy + zw),          Times(2, zx - yw),
            Times(2, xy - zw),          F::One - Times(2, zz + xx), Times(2, yz + xw),
            Times(2, zx + yw),          Times(2, yz - xw),          F::One - Times(2, yy + xx)};
}
M M::CreateFromQuaternion(const FixedPointQuaternion& quaternion) {
  M result;
  CreateFromQuaternion(quaternion, result);
  return result;
}

// A pure rotation needs an axis of unit length. For the axis (0, 0, 1) the formula reduces to the
// layout of CreateRotationZ.
void M::CreateFromAxisAngle(const FixedPointVector3& axis, F angle, M& result) {
  F x = axis.x, y = axis.y, z = axis.z;
  F s = F::Sin(angle);
  F c = F::Cos(angle);
  F xx = x * x, yy = y * y, zz = z * z;
  F xy = x * y, xz = x * z, yz = y * z;
  result = {xx + c * (F::One - xx),     (xy - c * xy) + s * z,     (xz - c * xz) - s * y,
            (xy - c * xy) - s * z,      yy + c * (F::One - yy),    (yz - c * yz) + s * x,
            (xz - c * xz) + s * y,      (yz - c * yz) - s * x,     zz + c * (F::One - zz)};
}
M M::AngleAxis(F angle, const FixedPointVector3& axis) {
  M result;
  CreateFromAxisAngle(axis, angle, result);
  return result;
}

// upwards need not be perpendicular to forward, but must not be parallel to it, or the cross
// product has no direction. yaxis needs no normalising, being the cross product of two
// perpendicular unit vectors. Forward (0, 0, 5) with up (0, 1, 0) gives the identity.
void M::LookAt(const FixedPointVector3& forward, const FixedPointVector3& upwards, M& result) {
  FixedPointVector3 zaxis = FixedPointVector3::Normalize(forward);
  FixedPointVector3 xaxis = FixedPointVector3::Normalize(FixedPointVector3::Cross(upwards, zaxis));
  FixedPointVector3 yaxis = FixedPointVector3::Cross(zaxis, xaxis);
  result = {xaxis.x, xaxis.y, xaxis.z, yaxis.x, yaxis.y, yaxis.z, zaxis.x, zaxis.y, zaxis.z};
}
M M::LookAt(const FixedPointVector3& forward, const FixedPointVector3& upwards) {
  M result;
  LookAt(forward, upwards, result);
  return result;
}
// Only the direction between the points matters, as a 3x3 matrix holds no translation; the points
// must differ.
M M::CreateFromLookAt(const FixedPointVector3& position, const FixedPointVector3& target) {
  return LookAt(target - position, FixedPointVector3::up);
}

FixedPointVector3 M::eulerAngles() const {
  F x = F::Atan2(M32, M33) * F::Rad2Deg;
  // The root is not negative, so y stays within -90 to 90 degrees.
  F y = F::Atan2(-M31, SqrtOfSumOfSquares(M32 * M32 + M33 * M33)) * F::Rad2Deg;
  F z = F::Atan2(M21, M11) * F::Rad2Deg;
  return {x, y, z};
}

// XOR ignores order and cancels equal pairs, so a matrix and its transpose share a hash. Equal
// matrices have equal hashes, but the reverse need not hold.
int32_t M::GetHashCode() const {
  return M11.GetHashCode() ^ M12.GetHashCode() ^ M13.GetHashCode() ^ M21.GetHashCode() ^ M22.GetHashCode() ^
         M23.GetHashCode() ^ M31.GetHashCode() ^ M32.GetHashCode() ^ M33.GetHashCode();
}

std::string M::ToString() const {
  std::string text;
  const F elements[] = {M11, M12, M13, M21, M22, M23, M31, M32, M33};
  for (const F& element : elements) {
    // Each number adds at least one digit, so the text is empty just for the first element and no
    // separator leads.
    if (!text.empty()) text += '|';
    text += std::to_string(element.RawValue());
  }
  return text;
}

}  // namespace crisp
