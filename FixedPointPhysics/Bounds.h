// Bounds: an axis-aligned box of FixedPointVector3 corners, fixed at construction.
// No invariant is enforced: min may exceed max on some axis (then Clamp lets min win).
// Returned and held by value; immutable, so any thread may read it.
#pragma once

#include <span>

#include "FixedPointPhysics/FixedPointVector3.h"

namespace crisp {

class Bounds {
 public:
  Bounds(const FixedPointVector3& min, const FixedPointVector3& max) : min_(min), max_(max) {}

  static Bounds GetInstance(const FixedPointVector3& min, const FixedPointVector3& max) { return Bounds(min, max); }
  // The box of the points and the origin (the corners start at (0, 0, 0)); empty gives min = max = 0.
  static Bounds GetInstance(std::span<const FixedPointVector3> points);

  const FixedPointVector3& min() const { return min_; }
  const FixedPointVector3& max() const { return max_; }

  // Inclusive of faces and corners.
  bool Countain(const FixedPointVector3& point) const;
  // The point itself when inside, else the point clamped into the box.
  FixedPointVector3 GetClosest(const FixedPointVector3& point) const;

 private:
  FixedPointVector3 Clamp(const FixedPointVector3& point) const;

  FixedPointVector3 min_;
  FixedPointVector3 max_;
};

}  // namespace crisp
