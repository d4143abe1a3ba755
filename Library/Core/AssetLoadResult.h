// What an asynchronous asset load hands to its callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/reflect/Value.h"

namespace crisp {

class AssetWrapper;
class AssetBundleWrapper;

struct AssetLoadResult {
  std::string path;
  AssetWrapper* asset = nullptr;         // none when the bundle or the asset was not found, or for a scene bundle
  AssetBundleWrapper* bundle = nullptr;  // none when the bundle was not found
  int64_t handle = -1;                   // the handle of the request being answered
  platform::Value userData;              // the user data of that request
};

using AssetLoadCallback = std::function<void(const AssetLoadResult&)>;

}  // namespace crisp
