/*
 * Implements quaternion arithmetic, interpolation and the conversions to and from angles, axes,
 * matrices and vectors. A product a * b turns by b first and then by a, matching the operator that
 * rotates a vector. Slerp and RotateTowards measure the angle with Dot and Acos and then share one
 * interpolation step, while LookRotation goes through a matrix. CreateFromYawPitchRoll takes
 * radians, whereas Euler, AngleAxis, RotateTowards, Angle and eulerAngles work in degrees.
 * Rotation formulas expect unit length, and most operations do not restore it.
 */
#include "FixedPointPhysics/FixedPointQuaternion.h"

#include "FixedPointPhysics/FixedPointMath.h"
#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointText.h"
#include "FixedPointPhysics/SumOfSquaresRoot.h"

namespace crisp {
namespace {

using Q = FixedPointQuaternion;
using F = FixedPoint64;
using V3 = FixedPointVector3;

// k may be negative: converted to unsigned it wraps modulo 2^64, and the low 64 bits equal those
// of the signed product.
F Times(int64_t k, F value) {
  return F::FromRaw(static_cast<int64_t>(static_cast<uint64_t>(k) * static_cast<uint64_t>(value.RawValue())));
}

// The squared length: Inverse divides by it, Normalize by its root.
F SumOfSquares(const Q& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }

// from * sin((One - t) * h) + to * sin(t * h), over sin(h): shared by Slerp and RotateTowards.
Q Interpolate(const Q& from, const Q& to, F t, F h) {
  // h is the angle between the two quaternions, half the angle between the rotations. At h = 60
  // degrees and t = 0.5 both weights are sin 30 / sin 60, about 0.577.
  Q sum = Q::Multiply(from, F::Sin((F::One - t) * h)) + Q::Multiply(to, F::Sin(t * h));
  return Q::Multiply(sum, F::One / F::Sin(h));
}

}  // namespace

Q Q::Add(const Q& a, const Q& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
void Q::Add(const Q& quaternion1, const Q& quaternion2, Q& result) { result = Add(quaternion1, quaternion2); }
Q Q::Subtract(const Q& a, const Q& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
void Q::Subtract(const Q& quaternion1, const Q& quaternion2, Q& result) { result = Subtract(quaternion1, quaternion2); }

Q Q::Multiply(const Q& a, const Q& b) {
  return {a.x * b.w + b.x * a.w + (a.y * b.z - a.z * b.y), a.y * b.w + b.y * a.w + (a.z * b.x - a.x * b.z),
          a.z * b.w + b.z * a.w + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}
void Q::Multiply(const Q& quaternion1, const Q& quaternion2, Q& result) { result = Multiply(quaternion1, quaternion2); }
Q Q::Multiply(const Q& q, F s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
void Q::Multiply(const Q& quaternion1, F scaleFactor, Q& result) { result = Multiply(quaternion1, scaleFactor); }

F Q::Dot(const Q& a, const Q& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Q Q::Conjugate(const Q& value) { return {-value.x, -value.y, -value.z, value.w}; }
// Dividing by the squared length makes this hold for quaternions of other lengths too: (0, 0, 0,
// 2) gives w = 2 / 4 = 0.5. A zero quaternion has no inverse.
Q Q::Inverse(const Q& rotation) { return Multiply(Conjugate(rotation), F::One / SumOfSquares(rotation)); }

void Q::Normalize() {
  F factor = F::One / SqrtOfSumOfSquares(SumOfSquares(*this));
  *this = Multiply(*this, factor);
}

Q Q::Lerp(const Q& a, const Q& b, F t) { return LerpUnclamped(a, b, FixedPointMath::Clamp(t, F::Zero, F::One)); }
// Blending shortens the result, so it is normalised: halfway between two perpendicular unit
// quaternions the length is about 0.707. Unlike Slerp, this does not flip b when the dot product
// is negative, so the signs of the inputs decide which way round it goes.
Q Q::LerpUnclamped(const Q& a, const Q& b, F t) {
  Q result = Multiply(a, F::One - t) + Multiply(b, t);
  result.Normalize();
  return result;
}

Q Q::Slerp(const Q& from, const Q& to, F t) {
  t = FixedPointMath::Clamp(t, F::Zero, F::One);
  Q target = to;
  F d = Dot(from, target);
  // q and -q are the same rotation, so negating one end selects the shorter arc. A dot product of
  // -0.5 becomes 0.5, and h falls from 120 to 60 degrees.
  if (d < F::Zero) {
    target = Multiply(target, -F::One);
    d = -d;
  }
  return Interpolate(from, target, t, F::Acos(d));
}

Q Q::RotateTowards(const Q& from, const Q& to, F maxDegreesDelta) {
  Q target = to;
  F d = Dot(from, target);
  if (d < F::Zero) {
    target = Multiply(target, -F::One);
    d = -d;
  }
  F h = F::Acos(d);
  // Acos yields half the rotation angle, so it is doubled before the comparison with
  // maxDegreesDelta.
  F theta = Times(2, h);
  F m = maxDegreesDelta * F::Deg2Rad;
  // Stops at the target instead of overshooting, and keeps a zero theta away from the division
  // when m is not negative. For rotations 90 degrees apart and a limit of 30, t is 1/3. The
  // returned target may be the negated form of to.
  if (m >= theta) return target;
  return Interpolate(from, target, m / theta, h);
}

Q Q::Euler(F x, F y, F z) {
  Q result;
  // The order changes here: y is the yaw, x the pitch and z the roll.
  CreateFromYawPitchRoll(y * F::Deg2Rad, x * F::Deg2Rad, z * F::Deg2Rad, result);
  return result;
}
Q Q::Euler(const V3& eulerAngles) { return Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z); }

// Expands the product yaw * pitch * roll, so roll acts first. Quaternions hold half angles: a yaw
// of 90 degrees alone gives about (0, 0.7071, 0, 0.7071).
void Q::CreateFromYawPitchRoll(F yaw, F pitch, F roll, Q& result) {
  F hr = roll * F::Half, hp = pitch * F::Half, hy = yaw * F::Half;
  F sr = F::Sin(hr), cr = F::Cos(hr);
  F sp = F::Sin(hp), cp = F::Cos(hp);
  F sy = F::Sin(hy), cy = F::Cos(hy);
  result = {(cy * sp) * cr + (sy * cp) * sr, (sy * cp) * cr - (cy * sp) * sr, (cy * cp) * sr - (sy * sp) * cr,
            (cy * cp) * cr + (sy * sp) * sr};
}

// Scaling the axis by Deg2Rad before normalising is part of the result's rounding.
Q Q::AngleAxis(F angle, const V3& axis) {
  V3 a = V3::Normalize(axis * F::Deg2Rad);
  F h = (angle * F::Deg2Rad) * F::Half;
  F s = F::Sin(h);
  return {a.x * s, a.y * s, a.z * s, F::Cos(h)};
}

void Q::CreateFromMatrix(const FixedPointMatrix& m, Q& result) {
  // The trace of a rotation is 4 * w * w - 1, so a positive one means w is large enough to divide
  // by. The other branches start from the largest diagonal element for the same reason, keeping r
  // well away from zero. The matrix must be a pure rotation, as scale would distort r.
  F t = m.M11 + m.M22 + m.M33;
  if (t > F::Zero) {
    // r is twice w and k is 1 / (4 * w), which turns differences such as M23 - M32 = 4 * x * w
    // into components. The identity gives r = 2, k = 0.25 and w = 1.
    F r = SqrtOfSumOfSquares(t + F::One);
    F k = F::Half / r;
    result = {(m.M23 - m.M32) * k, (m.M31 - m.M13) * k, (m.M12 - m.M21) * k, r * F::Half};
  } else if (m.M11 >= m.M22 && m.M11 >= m.M33) {
    // Here r is twice x. A half turn about x, with diagonal 1, -1, -1, gives r = 2 and x = 1.
    F r = SqrtOfSumOfSquares(F::One + m.M11 - m.M22 - m.M33);
    F k = F::Half / r;
    result = {F::Half * r, (m.M12 + m.M21) * k, (m.M13 + m.M31) * k, (m.M23 - m.M32) * k};
  } else if (m.M22 > m.M33) {
    F r = SqrtOfSumOfSquares(F::One + m.M22 - m.M11 - m.M33);
    F k = F::Half / r;
    result = {(m.M21 + m.M12) * k, F::Half * r, (m.M32 + m.M23) * k, (m.M31 - m.M13) * k};
  } else {
    F r = SqrtOfSumOfSquares(F::One + m.M33 - m.M11 - m.M22);
    F k = F::Half / r;
    result = {(m.M31 + m.M13) * k, (m.M32 + m.M23) * k, F::Half * r, (m.M12 - m.M21) * k};
  }
}
Q Q::CreateFromMatrix(const FixedPointMatrix& matrix) {
  Q result;
  CreateFromMatrix(matrix, result);
  return result;
}

Q Q::LookRotation(const V3& forward) { return LookRotation(forward, V3::up); }
Q Q::LookRotation(const V3& forward, const V3& upwards) {
  // The preconditions of LookAt carry over: forward must be nonzero and not parallel to upwards.
  return CreateFromMatrix(FixedPointMatrix::LookAt(forward, upwards));
}

// With angle A between the vectors, the cross product scales with sin A and w with 1 + cos A;
// normalising leaves the sine and cosine of A / 2, so the inputs need not have unit length. (1, 0,
// 0) to (0, 1, 0) gives (0, 0, 1, 1) before normalising. Opposite vectors make all four parts zero
// and define no axis.
Q Q::FromToRotation(const V3& fromVector, const V3& toVector) {
  V3 c = V3::Cross(fromVector, toVector);
  Q q{c.x, c.y, c.z,
      V3::Dot(fromVector, toVector) + SqrtOfSumOfSquares(fromVector.sqrMagnitude() * toVector.sqrMagnitude())};
  q.Normalize();
  return q;
}
void Q::SetFromToRotation(const V3& fromDirection, const V3& toDirection) {
  *this = FromToRotation(fromDirection, toDirection);
}

V3 Q::eulerAngles() const {
  F ex = F::Atan2(Times(2, y * z - x * w), F::One - Times(2, x * x + y * y)) * F::Rad2Deg;
  // Rounding can push the sine slightly past One, so it is clamped to the domain of Asin.
  F s = FixedPointMath::Clamp(Times(-2, x * z + y * w), -F::One, F::One);
  F ey = F::Asin(s) * F::Rad2Deg;
  F ez = F::Atan2(Times(2, x * y - w * z), F::One - Times(2, y * y + z * z)) * F::Rad2Deg;
  return {ex, ey, ez};
}

F Q::Angle(const Q& a, const Q& b) {
  Q f = Multiply(b, Inverse(a));
  F angle = Times(2, F::Acos(f.w)) * F::Rad2Deg;
  // A negative f.w gives more than half a turn, folded back here: f.w = -0.5 gives 240 degrees,
  // returned as 120.
  return angle > F(180) ? F(360) - angle : angle;
}

// Applies the rotation matrix of q without building it; q must have unit length. The components
// are doubled before multiplying, while CreateFromQuaternion doubles afterwards, so the last bits
// can differ.
V3 operator*(const Q& q, const V3& v) {
  F tx = Times(2, q.x), ty = Times(2, q.y), tz = Times(2, q.z);
  F xx = q.x * tx, yy = q.y * ty, zz = q.z * tz;
  F xy = q.x * ty, xz = q.x * tz, yz = q.y * tz;
  F wx = q.w * tx, wy = q.w * ty, wz = q.w * tz;
  return {(F::One - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (F::One - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (F::One - (xx + yy)) * v.z};
}

std::string Q::ToString() const { return FixedPointText::Tuple({x, y, z, w}); }

}  // namespace crisp
