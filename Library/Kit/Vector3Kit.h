#pragma once

#include "platform/math/Vector3.h"

namespace crisp {

class Vector3Kit {
 public:
  // Distance in the horizontal plane: the vertical component is ignored.
  static float DistanceXZ(platform::Vector3 source, platform::Vector3 dest);
};

}  // namespace crisp
