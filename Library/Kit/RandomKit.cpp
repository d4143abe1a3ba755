/*
 * Draws ranged ints, floats and vectors from the platform generator, answering a range of no width
 * without touching it.
 */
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

platform::Vector3 RandomKit::Range(platform::Vector3 min, platform::Vector3 max) {
  // Separate statements keep the draws in order; a component of zero width consumes none.
  float x = Range(min.x, max.x);
  float y = Range(min.y, max.y);
  float z = Range(min.z, max.z);
  return {x, y, z};
}

}  // namespace crisp
