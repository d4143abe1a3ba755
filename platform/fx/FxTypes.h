// Registers the effect components (particle systems, legacy animations, animators, trails) and
// their records in the type registry, so object templates can carry them. Calling it again does
// nothing.
#pragma once

namespace crisp::platform {

void RegisterFxTypes();

}  // namespace crisp::platform
