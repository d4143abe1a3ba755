/*
 * Builds an axis-aligned box from a set of points and brings outside points onto it, treating x, y
 * and z independently.
 */
#include "FixedPointPhysics/Bounds.h"

#include "FixedPointPhysics/FixedPointMath.h"

namespace crisp {

Bounds Bounds::GetInstance(std::span<const FixedPointVector3> points) {
  FixedPointVector3 min = FixedPointVector3::zero;
  FixedPointVector3 max = FixedPointVector3::zero;
  for (const FixedPointVector3& p : points) {
    min = {FixedPointMath::Min(min.x, p.x), FixedPointMath::Min(min.y, p.y), FixedPointMath::Min(min.z, p.z)};
    max = {FixedPointMath::Max(max.x, p.x), FixedPointMath::Max(max.y, p.y), FixedPointMath::Max(max.z, p.z)};
  }
  return Bounds(min, max);
}

bool Bounds::Countain(const FixedPointVector3& p) const {
  return min_.x <= p.x && min_.y <= p.y && min_.z <= p.z && p.x <= max_.x && p.y <= max_.y && p.z <= max_.z;
}

FixedPointVector3 Bounds::Clamp(const FixedPointVector3& p) const {
  auto axis = [](FixedPoint64 value, FixedPoint64 low, FixedPoint64 high) {
    // The upper limit is applied first so that the lower one wins in an inverted box: low 5, high
    // 2 and value 3 give 2, then 5.
    FixedPoint64 c = value < high ? value : high;
    return c > low ? c : low;
  };
  return {axis(p.x, min_.x, max_.x), axis(p.y, min_.y, max_.y), axis(p.z, min_.z, max_.z)};
}

FixedPointVector3 Bounds::GetClosest(const FixedPointVector3& point) const {
  // A box inverted on some axis contains no point, so its queries all go through Clamp.
  return Countain(point) ? point : Clamp(point);
}

}  // namespace crisp
