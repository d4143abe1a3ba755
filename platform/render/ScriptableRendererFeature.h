// A named feature of a packaged pipeline renderer (the game looks features up by name).
#pragma once

#include "platform/core/ScriptableObject.h"

namespace crisp::platform {

class ScriptableRendererFeature : public ScriptableObject {};

}  // namespace crisp::platform
