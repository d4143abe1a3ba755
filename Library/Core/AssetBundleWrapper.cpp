/*
 * Keeps the record of one bundle from its registration until it is removed and the record returns
 * to a shared pool. Two things hold a bundle in use: the plain reference count, which dependent
 * bundles also raise, and the list of owner objects, which hasOwner sweeps of destroyed ones. The
 * unused check combines both and stamps the start of the idle time. Loaded assets are cached by
 * name in wrappers that are recycled when the cache is emptied.
 */
#include "Library/Core/AssetBundleWrapper.h"

#include <algorithm>
#include <stdexcept>

#include "Library/Core/AssetWrapper.h"
#include "Library/Core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace crisp {

AssetBundleWrapper* AssetBundleWrapper::Get(const std::string& name, platform::AssetBundle* assetBundle) {
  AssetBundleWrapper* wrapper = pool().Count() > 0 ? pool().Pop() : new AssetBundleWrapper();
  wrapper->name_ = name;
  wrapper->assetBundle_ = assetBundle;
  wrapper->reference_ = 0;
  wrapper->unusedTime_ = 0;
  wrapper->ready_ = false;
  wrapper->owners_.clear();
  wrapper->dependencies_.clear();
  wrapper->name2asset_.clear();
  return wrapper;
}

// The same object may be entered more than once, and each entry then needs its own Release unless
// the object is destroyed first.
void AssetBundleWrapper::Retain(platform::Object* owner) {
  if (!owner || !owner->alive()) throw std::runtime_error("No owner set");
  owners_.emplace_back(owner);
}

void AssetBundleWrapper::Release(platform::Object* owner) {
  auto it = std::find_if(owners_.begin(), owners_.end(),
                         [&](const platform::WeakRef<platform::Object>& entry) { return entry.identity() == owner; });
  if (it != owners_.end()) owners_.erase(it);
}

bool AssetBundleWrapper::hasOwner() {
  std::erase_if(owners_, [](const platform::WeakRef<platform::Object>& entry) { return !entry.get(); });
  return !owners_.empty();
}

bool AssetBundleWrapper::unused() {
  if (reference_ > 0 || hasOwner()) {
    unusedTime_ = 0;
    return false;
  }
  // Zero means not stamped yet. Seen idle at 40 and again at 55, the stamp stays 40, so the full
  // idle time can be measured.
  if (unusedTime_ == 0) unusedTime_ = platform::Time::realtimeSinceStartup();
  return true;
}

bool AssetBundleWrapper::isStreamedSceneAssetBundle() const {
  platform::AssetBundle* bundle = assetBundle_.get();
  return bundle && bundle->isStreamedSceneAssetBundle();
}

AssetWrapper* AssetBundleWrapper::LoadAsset(const std::string& name, const platform::Type* type) {
  if (auto it = name2asset_.find(name); it != name2asset_.end()) return it->second;
  platform::AssetBundle* bundle = assetBundle_.get();
  platform::Object* asset = bundle ? bundle->LoadAsset(name, type) : nullptr;
  // A miss is not cached, so the next call for this name asks the bundle again.
  if (!asset) {
    Log::Warn("Asset not found:", name);
    return nullptr;
  }
  AssetWrapper* wrapper = AssetWrapper::Get(this, asset);
  name2asset_[name] = wrapper;
  return wrapper;
}

std::shared_ptr<platform::AssetBundleRequest> AssetBundleWrapper::LoadAssetAsync(const std::string& name,
                                                                                 const platform::Type* type) {
  platform::AssetBundle* bundle = assetBundle_.get();
  return bundle ? bundle->LoadAssetAsync(name, type) : nullptr;
}

std::string AssetBundleWrapper::NameOf(const platform::Object* asset) const {
  for (const auto& [name, wrapper] : name2asset_)
    if (wrapper->asset.get() == asset) return name;
  return {};
}

void AssetBundleWrapper::AddDependencies(std::span<AssetBundleWrapper* const> bundles) {
  if (ready_) return;
  for (AssetBundleWrapper* dependency : bundles) {
    dependency->Retain();
    dependencies_.push_back(dependency);
  }
  ready_ = true;
}

void AssetBundleWrapper::UnloadUnusedAssets() {
  if (hasOwner()) return;
  for (auto& [name, wrapper] : name2asset_) {
    platform::Object* asset = wrapper->asset.get();
    // Object templates are passed over here; they go with the bundle when Dispose unloads it.
    if (asset && !dynamic_cast<platform::GameObject*>(asset)) platform::AssetBundle::UnloadAsset(asset);
    wrapper->Dispose();
  }
  name2asset_.clear();
}

void AssetBundleWrapper::Dispose() {
  // Dependencies at counts 3 and 1 drop to 2 and 0. They are not unloaded here; the one at 0
  // counts as unused at its next check if it has no live owner.
  for (AssetBundleWrapper* dependency : dependencies_) dependency->Release();
  dependencies_.clear();
  ready_ = false;
  UnloadUnusedAssets();
  // With live owners the cached wrappers were kept above; they go back to the pool now, since
  // their bundle is going (the owners keep clones, not these wrappers).
  for (auto& [name, wrapper] : name2asset_) wrapper->Dispose();
  name2asset_.clear();
  owners_.clear();
  if (platform::AssetBundle* bundle = assetBundle_.get()) bundle->Unload(true);
  assetBundle_ = nullptr;
  // From here on the next Get can hand this record out for another bundle, so pointers to it must
  // not be kept.
  pool().Add(this);
}

// Unlike Dispose, this leaves the counts of the dependencies as they are; Get sets the count to 0
// when a record is reused.
void AssetBundleWrapper::Recycle() {
  for (auto& [name, wrapper] : name2asset_) wrapper->Dispose();
  name2asset_.clear();
  dependencies_.clear();
  owners_.clear();
  assetBundle_ = nullptr;
  ready_ = false;
  pool().Add(this);
}

}  // namespace crisp
