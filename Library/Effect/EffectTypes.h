// Registers the effect services and EffectLOD (and, through them, the engine's effect components)
// in the type registry, with the services' template declarations. Calling it again does nothing.
#pragma once

namespace crisp {

void RegisterEffectTypes();

}  // namespace crisp
