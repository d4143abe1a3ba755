// The square root of a squared length, dot product or trace that the vector, quaternion and matrix
// formulas feed to Sqrt. Those sums wrap on overflow and may come out negative; Sqrt would throw,
// yet none of these operations may fail, so a negative sum counts as MaxValue (the largest length).
#pragma once

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp {

inline FixedPoint64 SqrtOfSumOfSquares(FixedPoint64 sum) {
  return FixedPoint64::Sqrt(sum < FixedPoint64::Zero ? FixedPoint64::MaxValue : sum);
}

}  // namespace crisp
