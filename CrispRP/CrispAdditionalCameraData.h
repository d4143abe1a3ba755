// Optional camera settings: the rendering layers this camera draws and takes lights from.
#pragma once

#include <cstdint>

#include "platform/core/MonoBehaviour.h"

namespace crisp {

class CrispAdditionalCameraData : public platform::MonoBehaviour {
 public:
  std::uint32_t renderingLayerMask = 0xFFFFFFFFu;
};

}  // namespace crisp
