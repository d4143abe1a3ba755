// Where MonoSingleton<T> gets the scene objects of services declared with a template path, and
// ScriptableObjectSinglton<T> its settings assets.
//
// A loader receives the template path and the name for the clone and returns the live clone (a
// root of the active scene, its components' Awake already run) or null after logging why. The
// default packaged-resources loader clones "<packaged dir>/Resources/<path>.json" templates through
// the engine's Resources (the asset system may route it through its own wrapper); the bundle loader is installed by the asset bundle system (until
// then, loading a template through the bundles fails with a clear error). The settings-asset
// loader returns the asset at an asset path (owned by whoever loaded it) or null after logging;
// it is the asset bundle system's too. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace crisp::platform {
class GameObject;
class Object;
}

namespace crisp {

using SettingsAssetLoader = std::function<platform::Object*(const std::string& path)>;
using ServiceTemplateLoader = std::function<platform::GameObject*(const std::string& path, const std::string& cloneName)>;

class MonoSingletonTemplates {
 public:
  MonoSingletonTemplates() = delete;

  static platform::GameObject* CloneResource(const std::string& path, const std::string& cloneName);
  static platform::GameObject* CloneFromBundle(const std::string& path, const std::string& cloneName);

  // Replace a loader (an empty function restores the default). Returns the previous one.
  static ServiceTemplateLoader SetResourceLoader(ServiceTemplateLoader loader);
  static ServiceTemplateLoader SetBundleLoader(ServiceTemplateLoader loader);

  static platform::Object* LoadSettingsAsset(const std::string& path);
  static SettingsAssetLoader SetSettingsAssetLoader(SettingsAssetLoader loader);
};

}  // namespace crisp
