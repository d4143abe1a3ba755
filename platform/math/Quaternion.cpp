/*
 * Builds, combines and takes apart rotations held as quaternions. Angle, eulerAngles and
 * ToAngleAxis normalise their input first, while the products and Slerp use the components as
 * given. Since q and -q describe the same rotation, Angle, Slerp and ToAngleAxis each settle the
 * sign before they take an arc cosine.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace crisp::platform {

Quaternion Quaternion::Euler(Vector3 degrees) {
  // A quaternion holds the sine and cosine of half the angle: 90 degrees about z gives z = w =
  // 0.7071.
  const float hx = degrees.x * Mathf::Deg2Rad * 0.5f;
  const float hy = degrees.y * Mathf::Deg2Rad * 0.5f;
  const float hz = degrees.z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first, hence Z, X, Y. eulerAngles decomposes in this same order, so
  // the two have to change together.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.normalized();
  // normalized() returns zero for an axis of length 1e-5 or less, so such short axes end up here
  // too.
  if (n.sqrMagnitude() == 0) return identity();
  const float h = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // An up hint that is zero or parallel to f gives no right axis. World up replaces it unless f is
  // nearly vertical, when the x axis does: forward (0, 1, 0) then gives r = (0, 0, 1).
  if (r.sqrMagnitude() == 0) r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f).normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    // Here s is four times w. Each branch starts from a component large enough to divide by; a
    // positive trace means w is above 0.5 in size. The identity has trace 3, so s = 4 and w = 1.
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n == 0) return identity();
  // Dividing by the squared length makes this a true inverse for non-unit input as well: w = 2
  // alone gives n = 4 and w = 0.5.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float n = Dot(q, q);
  if (std::isfinite(n)) {
    const float m = std::sqrt(n);
    if (m < Mathf::Epsilon) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
  }
  // The squares overflowed (a component beyond about 1e19, from a document or a runaway
  // product): scale by the largest component first so the direction survives. A component that
  // is itself infinite or not a number leaves no direction to keep.
  const float big = std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z), std::fabs(q.w)});
  if (!std::isfinite(big)) return identity();
  const Quaternion s{q.x / big, q.y / big, q.z / big, q.w / big};
  // The largest component is now 1 in size, so the sum of squares lies between 1 and 4 and cannot
  // overflow or vanish.
  const float m = std::sqrt(Dot(s, s));
  return {s.x / m, s.y / m, s.z / m, s.w / m};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as one rotation; the cap stops rounding from pushing acos
  // outside its domain.
  const float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // acos is very steep near 1: a single float step below it would read as about 0.04 degrees, more
  // than the default limit of Approximately.
  return d > 1.0f - 1e-7f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    // Negating b keeps its rotation but makes the blend take the shorter arc.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    // For nearly equal inputs sin(theta) approaches 0, so a straight blend brought back to unit
    // length replaces the division below.
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  const float theta = std::acos(d);
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  // Rotation matrix entries needed for the Y*X*Z decomposition.
  const float m02 = 2 * (q.x * q.z + q.w * q.y);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const float m20 = 2 * (q.x * q.z - q.w * q.y);
  // m12 is minus the sine of the x angle; rounding can carry it just past 1, where asin gives NaN.
  const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx), ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: z folds into y.
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {Mathf::Repeat360(ex * Mathf::Rad2Deg), Mathf::Repeat360(ey * Mathf::Rad2Deg),
          Mathf::Repeat360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // With w at or above 0 the angle stays within 0 to 180: 270 degrees about z comes out as 90
  // about -z.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  // Without a turn there is no axis to recover, so x stands in to keep the result a unit vector.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Holds for a unit q only; q is not normalised here, so another length distorts the result.
Vector3 operator*(Quaternion q, Vector3 v) {
  // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace crisp::platform
