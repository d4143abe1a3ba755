// A behaviour that holds one animation curve edited in the authoring tool; the framework does
// not read it. The curve starts without keys.
#pragma once

#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/MonoBehaviour.h"

namespace crisp {

class Curve2D : public platform::MonoBehaviour {
 public:
  platform::AnimationCurve curve{std::vector<platform::Keyframe>{}};
};

}  // namespace crisp
