/*
 * Routes template and settings requests through three replaceable loader slots. Each slot starts
 * with a default: the resource slot clones a packaged object, while the other two log an error and
 * return null. The Clone and Load functions call a copy of the slot's loader; the Set functions
 * install a new one and hand back the old, so a caller can wrap it or restore it later.
 */
#include "Library/Core/MonoSingletonTemplates.h"

#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"

namespace crisp {
namespace {

// The packaged resources through the engine: the template at "<packaged>/Resources/<path>.json",
// cloned live and named.
platform::GameObject* PackagedResourceClone(const std::string& path, const std::string& cloneName) {
  auto* original = platform::Resources::Load<platform::GameObject>(path);
  if (original == nullptr) {
    platform::Debug::LogError("Cannot load the packaged resource \"" + path + "\"");
    return nullptr;
  }
  platform::GameObject* clone = platform::Object::Instantiate(original);
  if (clone != nullptr) clone->SetName(cloneName);
  return clone;
}

// A default that logs and returns null, so the slot is never empty and can be called without a
// check.
platform::GameObject* NoBundleLoader(const std::string& path, const std::string&) {
  platform::Debug::LogError("Cannot load \"" + path + "\" through the asset bundles: no bundle loader is installed");
  return nullptr;
}

platform::Object* NoSettingsLoader(const std::string& path) {
  platform::Debug::LogError("Cannot load the settings asset \"" + path + "\": no asset bundle loader is installed");
  return nullptr;
}

SettingsAssetLoader& SettingsLoader() {
  // Built on first use, so a loader can be installed even while other static objects are still
  // being set up.
  static SettingsAssetLoader loader = NoSettingsLoader;
  return loader;
}

ServiceTemplateLoader& ResourceLoader() {
  static ServiceTemplateLoader loader = PackagedResourceClone;
  return loader;
}

ServiceTemplateLoader& BundleLoader() {
  static ServiceTemplateLoader loader = NoBundleLoader;
  return loader;
}

}  // namespace

platform::GameObject* MonoSingletonTemplates::CloneResource(const std::string& path, const std::string& cloneName) {
  ServiceTemplateLoader loader = ResourceLoader();  // a copy: the loader may replace itself
  return loader(path, cloneName);
}

platform::GameObject* MonoSingletonTemplates::CloneFromBundle(const std::string& path, const std::string& cloneName) {
  // Calling the copy keeps the running function alive if it installs another loader meanwhile.
  ServiceTemplateLoader loader = BundleLoader();
  return loader(path, cloneName);
}

ServiceTemplateLoader MonoSingletonTemplates::SetResourceLoader(ServiceTemplateLoader loader) {
  // Moving the old loader out leaves the slot in an unspecified state, so the next line must
  // refill it; an empty argument puts the default back.
  ServiceTemplateLoader previous = std::move(ResourceLoader());
  ResourceLoader() = loader ? std::move(loader) : ServiceTemplateLoader(PackagedResourceClone);
  return previous;
}

ServiceTemplateLoader MonoSingletonTemplates::SetBundleLoader(ServiceTemplateLoader loader) {
  // Before a first install this returns the failing default, not an empty function.
  ServiceTemplateLoader previous = std::move(BundleLoader());
  BundleLoader() = loader ? std::move(loader) : ServiceTemplateLoader(NoBundleLoader);
  return previous;
}

platform::Object* MonoSingletonTemplates::LoadSettingsAsset(const std::string& path) {
  SettingsAssetLoader loader = SettingsLoader();
  return loader(path);
}

SettingsAssetLoader MonoSingletonTemplates::SetSettingsAssetLoader(SettingsAssetLoader loader) {
  SettingsAssetLoader previous = std::move(SettingsLoader());
  SettingsLoader() = loader ? std::move(loader) : SettingsAssetLoader(NoSettingsLoader);
  return previous;
}

}  // namespace crisp
