/*
 * Fills in the one FixedPointMath helper that needs the full matrix type, which the header merely
 * forward-declares.
 */
#include "FixedPointPhysics/FixedPointMath.h"

#include "FixedPointPhysics/FixedPointMatrix.h"

namespace crisp {

using F = FixedPoint64;

// All nine values are built before result is assigned, so m and result may be the same object.
void FixedPointMath::Absolute(const FixedPointMatrix& m, FixedPointMatrix& result) {
  result = {F::Abs(m.M11), F::Abs(m.M12), F::Abs(m.M13), F::Abs(m.M21), F::Abs(m.M22),
            F::Abs(m.M23), F::Abs(m.M31), F::Abs(m.M32), F::Abs(m.M33)};
}

}  // namespace crisp
