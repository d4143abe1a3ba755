// Ranged random numbers on the platform's shared generator (any thread; the generator
// serialises its calls).
#pragma once

namespace crisp {

class RandomKit {
 public:
  // `maxExclusive` when both are equal (no draw), else uniform in [minInclusive, maxExclusive).
  static int Range(int minInclusive, int maxExclusive);
  // `min` when max - min is 0 (no draw), else uniform in [min, max], both ends included.
  static float Range(float min, float max);
};

}  // namespace crisp
