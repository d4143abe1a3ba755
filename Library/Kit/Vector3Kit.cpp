/*
 * Measures distance over x and z: offsets of 3 and 4 give 5, whatever the heights.
 */
#include "Library/Kit/Vector3Kit.h"

#include <cmath>

namespace crisp {

float Vector3Kit::DistanceXZ(platform::Vector3 source, platform::Vector3 dest) {
  float dx = source.x - dest.x;
  float dz = source.z - dest.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace crisp
