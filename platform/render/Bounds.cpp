/*
 * Merges, transforms and measures axis-aligned boxes, and extracts from a matrix the planes that
 * TestPlanesAABB checks them against.
 */
#include "platform/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace crisp::platform {

void Bounds::Encapsulate(const Bounds& o) {
  *this = MinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max()));
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  Bounds out;
  out.center = m.MultiplyPoint3x4(center);
  // Absolute values give the farthest reach along each axis: extents (1, 2, 0) turned 90 degrees
  // about z become (2, 1, 0).
  for (int row = 0; row < 3; ++row) {
    out.extents[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                       std::fabs(m(row, 2)) * extents.z;
  }
  return out;
}

bool Bounds::Intersects(const Bounds& o) const {
  // One separated axis is enough to reject; boxes that just touch still intersect.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(center[i] - o.center[i]) > extents[i] + o.extents[i]) return false;
  return true;
}

float Bounds::SqrDistance(Vector3 p) const {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the gap outside the box counts: centre 0, extent 2 and p = 5 add 3 * 3 = 9.
    const float d = std::max(std::fabs(p[i] - center[i]) - extents[i], 0.0f);
    sum += d * d;
  }
  return sum;
}

FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& vp) {
  const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
  // Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 each give a plane; y and z work
  // alike.
  const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  FrustumPlanes planes;
  for (int i = 0; i < 6; ++i) {
    const Vector3 n{raw[i].x, raw[i].y, raw[i].z};
    const float len = n.magnitude();
    const float inv = len > 0 ? 1.0f / len : 0.0f;
    planes[size_t(i)] = {n * inv, raw[i].w * inv};
  }
  return planes;
}

}  // namespace crisp::platform
