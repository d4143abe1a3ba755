// Marks a part of an effect template with the least level of detail it shows at (0 to 3): the
// part's object is active while the effect's level is at least `level`.
#pragma once

#include <cstdint>

#include "platform/core/MonoBehaviour.h"

namespace crisp {

class EffectLOD : public platform::MonoBehaviour {
 public:
  int32_t level = 0;
};

}  // namespace crisp
