#include "Library/Kit/RandomKit.h"

#include "platform/app/Random.h"

namespace crisp {

int RandomKit::Range(int minInclusive, int maxExclusive) {
  if (minInclusive == maxExclusive) return maxExclusive;
  return platform::Random::Range(minInclusive, maxExclusive);
}

float RandomKit::Range(float min, float max) {
  if (max - min == 0.0f) return min;
  return platform::Random::Range(min, max);
}

}  // namespace crisp
