#include "Library/Core/BundleAssetProvider.h"

#include "Library/Core/SysAsset.h"

namespace crisp {

platform::Object* BundleAssetProvider::Load(std::string_view path, const platform::Type* type) {
  SysAsset* assets = SysAsset::Existing();
  // Bundle content lives under "Assets/"; anything else is a packaged resource.
  if (!assets || !path.starts_with("Assets/")) return nullptr;
  AssetWrapper* wrapper = assets->LoadAsset(std::string(path), type);
  return wrapper ? wrapper->Require() : nullptr;
}

std::string BundleAssetProvider::PathOf(const platform::Object* asset) const {
  SysAsset* assets = SysAsset::Existing();
  return assets && asset ? assets->PathOfLoadedAsset(asset) : std::string();
}

}  // namespace crisp
