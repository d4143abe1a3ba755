// A settings asset that holds references to assets so that they are packed and kept together;
// filled in the authoring tool. The framework does not read it.
#pragma once

#include <vector>

#include "platform/core/ScriptableObject.h"
#include "platform/core/WeakRef.h"

namespace crisp {

class AssetCollector : public platform::ScriptableObject {
 public:
  std::vector<platform::WeakRef<platform::Object>> assets;
};

}  // namespace crisp
