// The scenes of an open scene bundle, loadable by name through SceneManager while it is open.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/SceneManager.h"
#include "platform/core/WeakRef.h"

namespace crisp::platform {

class AssetBundle;

class BundleSceneProvider final : public SceneProvider {
 public:
  explicit BundleSceneProvider(AssetBundle* bundle) : bundle_(bundle) {}
  bool Contains(std::string_view sceneName) const override;
  void Populate(std::string_view sceneName, Scene& scene) override;

 private:
  WeakRef<AssetBundle> bundle_;
};

}  // namespace crisp::platform
