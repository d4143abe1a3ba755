/*
 * Ties the use of an asset to the bundle it came from: retaining and releasing pass the user on to
 * that bundle and do nothing for an asset without one. Wrappers are recycled, and Get overwrites
 * both fields on each reuse.
 */
#include "Library/Core/AssetWrapper.h"

#include "Library/Core/AssetBundleWrapper.h"

namespace crisp {

AssetWrapper* AssetWrapper::Get(AssetBundleWrapper* bundle, platform::Object* asset) {
  AssetWrapper* wrapper = pool().Count() > 0 ? pool().Pop() : new AssetWrapper();
  wrapper->bundle = bundle;
  wrapper->asset = asset;
  return wrapper;
}

platform::Object* AssetWrapper::Require(platform::Object* user) {
  // The bundle is retained even when the asset turns out to be null.
  RetainFor(user);
  return Require();
}

void AssetWrapper::RetainFor(platform::Object* user) {
  if (bundle) bundle->Retain(user);
}

void AssetWrapper::Release(platform::Object* user) {
  if (bundle) bundle->Release(user);
}

void AssetWrapper::Dispose() { pool().Add(this); }

platform::Object* AssetWrapper::CloneObject(const std::string& name) {
  platform::Object* original = asset.get();
  // Clone catches this, logs it and returns null.
  if (!original) throw std::runtime_error("There is no asset to clone");
  platform::Object* clone = platform::Object::Instantiate(original);
  if (!clone) throw std::runtime_error("The asset " + original->Describe() + " cannot be cloned");
  clone->SetName(name.empty() ? original->name() : name);
  return clone;
}

}  // namespace crisp
