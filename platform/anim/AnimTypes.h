// Registers the animation value types (Keyframe, AnimationCurve) in the type registry, so that
// curves in templates and records are read, written and cloned. Calling it again does nothing.
#pragma once

namespace crisp::platform {

void RegisterAnimTypes();

}  // namespace crisp::platform
