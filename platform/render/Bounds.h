// Axis-aligned box (centre and half extents) and planes, for culling.
#pragma once

#include <array>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half sizes

  static Bounds MinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void Encapsulate(const Bounds& o);
  // The box around this one transformed by `m` (an affine matrix).
  Bounds Transformed(const Matrix4x4& m) const;
  bool Intersects(const Bounds& o) const;
  // Squared distance from `p` to the box (0 inside).
  float SqrDistance(Vector3 p) const;
};

// n . p + d = 0; points with n . p + d >= 0 are on the inner side.
struct Plane {
  Vector3 normal;
  float distance = 0;
  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

// The six inner-facing planes of a view-projection matrix (OpenGL clip space), normalized:
// left, right, bottom, top, near, far.
using FrustumPlanes = std::array<Plane, 6>;
FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& viewProjection);

// True when the box is at least partly on the inner side of every plane.
inline bool TestPlanesAABB(const Plane* planes, int count, const Bounds& b) {
  for (int i = 0; i < count; ++i) {
    const Plane& p = planes[i];
    const float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                    b.extents.z * std::fabs(p.normal.z);
    if (p.GetDistanceToPoint(b.center) + r < 0) return false;
  }
  return true;
}

}  // namespace crisp::platform
