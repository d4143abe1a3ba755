// Feature lookup by name on a renderer of a packaged pipeline: the renderer's non-public instance
// property "rendererFeatures" (a std::vector<ScriptableRendererFeature*> in the type registry) is
// read once per renderer and its features mapped by object name (a later feature of the same name
// wins). Main thread only; the map of a destroyed renderer is dropped on the next lookup.
#pragma once

#include <string_view>

#include "platform/render/ScriptableRendererFeature.h"

namespace crisp {

struct ScriptableRendererExtension {
  // Null when the renderer has no such property or list, or no feature of that name.
  static platform::ScriptableRendererFeature* GetRendererFeature(const platform::Object* renderer, std::string_view name);
};

}  // namespace crisp
