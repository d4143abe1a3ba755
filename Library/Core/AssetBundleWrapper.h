// One registered bundle: its opened bundle, an explicit reference count (dependent bundles, loads
// in flight, callers' Retain), the owner objects that keep it alive while they exist, the bundles
// it depends on, and the assets already loaded from it.
//
// Pooled per class (Get / Dispose: Dispose is the removal, see SysAsset::RemoveBundle). A wrapper
// taken from the pool starts like a new one. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Library/Core/BetterList.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"

namespace crisp {

class AssetWrapper;

class AssetBundleWrapper {
 public:
  static AssetBundleWrapper* Get(const std::string& name, platform::AssetBundle* assetBundle);

  const std::string& name() const { return name_; }
  int32_t reference() const { return reference_; }
  float unusedTime() const { return unusedTime_; }
  bool ready() const { return ready_; }
  platform::AssetBundle* assetBundle() const { return assetBundle_.get(); }
  const std::vector<AssetBundleWrapper*>& dependencies() const { return dependencies_; }
  size_t ownerCount() const { return owners_.size(); }
  size_t loadedCount() const { return name2asset_.size(); }

  int32_t Retain() { return ++reference_; }
  int32_t Release() { return --reference_; }
  int32_t AddReference(int32_t value) { return reference_ += value; }
  // `owner` keeps the bundle alive while it exists; raises "No owner set" without a live owner.
  void Retain(platform::Object* owner);
  // Drops the first entry for this very object.
  void Release(platform::Object* owner);

  // Drops owner entries of destroyed objects, then whether any remain.
  bool hasOwner();
  // In use (references or live owners): clears the stamp, false. Otherwise stamps the first
  // moment it was seen unused (real time since start-up) and answers true.
  bool unused();
  bool isStreamedSceneAssetBundle() const;

  // The cached wrapper of `name`, else the asset loaded now and cached; none (with a warning) when
  // the bundle does not hold it as `type`.
  AssetWrapper* LoadAsset(const std::string& name, const platform::Type* type);
  std::shared_ptr<platform::AssetBundleRequest> LoadAssetAsync(const std::string& name, const platform::Type* type);
  bool IsLoaded(const std::string& name) const { return name2asset_.count(name) != 0; }
  // The name `asset` is cached under; empty when it is not cached here.
  std::string NameOf(const platform::Object* asset) const;
  // Each given bundle gets one reference and becomes a dependency; then ready. Nothing when ready.
  void AddDependencies(std::span<AssetBundleWrapper* const> bundles);
  // Without live owners: unloads every cached asset that is not an object template and recycles
  // the cached wrappers.
  void UnloadUnusedAssets();
  // Releases the dependencies, unloads the bundle with every object loaded from it and returns the
  // wrapper to the pool.
  void Dispose();
  // Back to the pool without touching the bundle or its objects (the registry itself is going).
  void Recycle();

  static int32_t PooledCount() { return pool().Count(); }

 private:
  AssetBundleWrapper() = default;

  std::string name_;
  int32_t reference_ = 0;
  platform::WeakRef<platform::AssetBundle> assetBundle_;
  std::vector<platform::WeakRef<platform::Object>> owners_;
  std::vector<AssetBundleWrapper*> dependencies_;
  std::unordered_map<std::string, AssetWrapper*> name2asset_;
  float unusedTime_ = 0;
  bool ready_ = false;

  // Never destroyed: pooled records stay reachable for the whole process.
  static BetterList<AssetBundleWrapper*>& pool() {
    static auto* list = new BetterList<AssetBundleWrapper*>();
    return *list;
  }
};

}  // namespace crisp
