// One call that registers every type of the engine layer and the framework with the type
// registry, so that templates, scenes and records can name them and game-logic modules can find
// them. The launcher calls it once at start-up on the main thread, before any scene loads;
// registering again is harmless.
#pragma once

namespace crisp {

void RegisterFrameworkTypes();

}  // namespace crisp
