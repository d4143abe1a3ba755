// Unit quaternion for rotations. Euler angles are in degrees and apply Z first, then X, then Y
// (so a rotation about z alone turns in the screen plane).
#pragma once

#include "platform/math/Vector3.h"

namespace crisp::platform {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
  // Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (+z) looks along `forward` with `up` as the up hint.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Inverse(Quaternion q);
  static Quaternion Normalize(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  // Fills the rotation as an angle in degrees about a unit axis.
  void ToAngleAxis(float& degrees, Vector3& axis) const;
  Quaternion normalized() const { return Normalize(*this); }

  friend Quaternion operator*(Quaternion a, Quaternion b);
  friend Vector3 operator*(Quaternion q, Vector3 v);
  constexpr bool operator==(const Quaternion&) const = default;

  // True when both describe the same rotation within `degrees`.
  static bool Approximately(Quaternion a, Quaternion b, float degrees = 1e-2f) { return Angle(a, b) <= degrees; }
};

}  // namespace crisp::platform
