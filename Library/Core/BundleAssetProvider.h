// Resolves asset references of documents ("$asset": "Assets/Content/...") through the asset bundles,
// so templates and scenes in bundles can point at assets of their dependencies. Installed once by
// RegisterAssetServiceTypes; answers nothing while no SysAsset exists. Main thread only.
#pragma once

#include "platform/assets/AssetProvider.h"

namespace crisp {

class BundleAssetProvider final : public platform::AssetProvider {
 public:
  platform::Object* Load(std::string_view path, const platform::Type* type) override;
  std::string PathOf(const platform::Object* asset) const override;
};

}  // namespace crisp
