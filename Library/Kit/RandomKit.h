// Ranged random numbers on the platform's shared generator (any thread; the generator
// serialises its calls).
#pragma once

#include "platform/math/Vector3.h"

namespace crisp {

class RandomKit {
 public:
  // `maxExclusive` when both are equal (no draw), else uniform in [minInclusive, maxExclusive).
  static int Range(int minInclusive, int maxExclusive);
  // `min` when max - min is 0 (no draw), else uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Each component drawn like the float variant, x first.
  static platform::Vector3 Range(platform::Vector3 min, platform::Vector3 max);
};

}  // namespace crisp
