// The angles of the sine comparisons (|angle| < 64 radians), held in Q16.16 so that libfixmath,
// float and FixedPoint64 all see exactly the same values.
#pragma once

#include <cstdint>
#include <vector>

#include "Inputs.h"

namespace crisp::bench::fixedpoint {

inline const std::vector<int32_t>& SineAngles() {
  static const std::vector<int32_t> values = Q16Values(4, 8, 22);
  return values;
}

}  // namespace crisp::bench::fixedpoint
