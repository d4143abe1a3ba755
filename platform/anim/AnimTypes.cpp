/*
 * Describes both types to the reflection registry field by field, once per process behind a static
 * flag.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/AnimationCurve.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {

void RegisterAnimTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Reflect<Keyframe>("Keyframe")
      .Field<&Keyframe::time>("time")
      .Field<&Keyframe::value>("value")
      .Field<&Keyframe::inTangent>("inTangent")
      .Field<&Keyframe::outTangent>("outTangent");
  // Binds the private vector itself, bypassing the sort in set_keys.
  Reflect<AnimationCurve>("AnimationCurve").Field<&AnimationCurve::keys_>("keys");
}

}  // namespace crisp::platform
