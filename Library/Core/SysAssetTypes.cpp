// Registration of the asset service and the loaders it puts behind the service-template and
// settings-asset seams.
#include "Library/Core/BundleAssetProvider.h"
#include "Library/Core/LocalizeText.h"
#include "Library/Core/MonoSingletonTemplates.h"
#include "Library/Core/ServiceDeclarations.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysScene.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetProvider.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"

namespace crisp {

namespace {

// Looked up at each call, so GameObject has to be registered by the time a template is cloned, not
// when the loaders are installed.
const platform::Type* TemplateType() { return platform::TypeRegistry::Instance().Find<platform::GameObject>(); }

// Returns null after logging when the bundles have no such template; callers have to test the
// result.
platform::GameObject* CloneBundleTemplate(const std::string& path, const std::string& cloneName) {
  AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset(path, TemplateType());
  if (!wrapper) {
    platform::Debug::LogError("Cannot load the template \"" + path + "\" through the asset bundles");
    return nullptr;
  }
  return wrapper->Clone<platform::GameObject>(cloneName);
}

platform::GameObject* CloneResourceTemplate(const std::string& path, const std::string& cloneName) {
  AssetWrapper* wrapper = SysAsset::LoadResource(path, TemplateType());
  if (!wrapper) {
    platform::Debug::LogError("Cannot load the packaged resource \"" + path + "\"");
    return nullptr;
  }
  // The clone has to be made before Dispose, since it is produced from the wrapper. Here the
  // wrapper belongs to this call alone, whereas the bundle path above leaves its wrapper to
  // SysAsset.
  platform::GameObject* clone = wrapper->Clone<platform::GameObject>(cloneName);
  wrapper->Dispose();
  return clone;
}

// Settings assets live for the process: their bundle keeps one reference for them.
platform::Object* LoadBundleSettings(const std::string& path) {
  AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset(path);
  // A missing wrapper and a wrapper without an asset both end as null, so one test covers both
  // failures.
  platform::Object* asset = wrapper ? wrapper->Require() : nullptr;
  if (!asset) {
    platform::Debug::LogError("Cannot load the settings asset \"" + path + "\" through the asset bundles");
    return nullptr;
  }
  // An asset may come without a bundle, and then there is nothing to hold. This reference is not
  // released here, which keeps the bundle loaded after the call.
  if (wrapper->bundle) wrapper->bundle->Retain();
  return asset;
}

}  // namespace

// Asset types are ensured before the services are reflected. Calling this again just sets the same
// three loaders once more.
void RegisterAssetServiceTypes() {
  platform::EnsureAssetTypes();
  ReflectService<SysAsset>("SysAsset").Field<&SysAsset::expire>("expire");
  ReflectService<SysScene>("SysScene");
  RegisterLocalizationTypes();
  MonoSingletonTemplates::SetBundleLoader(CloneBundleTemplate);
  MonoSingletonTemplates::SetResourceLoader(CloneResourceTemplate);
  MonoSingletonTemplates::SetSettingsAssetLoader(LoadBundleSettings);
  // The initialiser of a local static runs once per process, so repeated calls do not add a second
  // provider.
  static const bool providerInstalled = [] {
    platform::AssetDatabase::AddProvider(std::make_shared<BundleAssetProvider>());
    return true;
  }();
  (void)providerInstalled;
}

}  // namespace crisp
