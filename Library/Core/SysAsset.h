// SysAsset: the asset bundle registry. Turns an asset path into a bundle name (the MD5 of the
// lower-case directory + ".ab", mapped through the manifest), loads bundles with every bundle they
// depend on, keeps them in reference-counted, owner-tracked wrappers, caches their assets, loads
// in the background through three priority queues, and unloads a bundle once nothing has used it
// for `expire` seconds.
//
//   AssetWrapper* w = SysAsset::Instance()->LoadAsset("Assets/Content/UI/Icon.png");
//   Texture2D* t = w ? w->Require<Texture2D>(owner) : nullptr;   // `owner` keeps the bundle
//   SysAsset::Instance()->LoadAssetAsync(path, [](const AssetLoadResult& r) { ... });
//
// Bundle files are looked up in "<persistent data>/AB/" first, then "<packaged data>/AB/"; a bundle
// name that is not a plain file name is refused. A service (MonoSingleton, cloned from the packaged
// template "Core/SysAsset" which carries `expire`). Frame update: one step of the loader queues,
// then one step of the expiry scan. Main thread only; callbacks are guarded and may load again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Library/Core/AssetBundleWrapper.h"
#include "Library/Core/AssetLoadResult.h"
#include "Library/Core/AssetLoader.h"
#include "Library/Core/AssetWrapper.h"
#include "Library/Core/BetterList.h"
#include "Library/Core/LoadBundleOperation.h"
#include "Library/Core/LoaderPriority.h"
#include "Library/Core/MonoSingleton.h"
#include "platform/assets/AssetKinds.h"
#include "platform/routine/Routine.h"

namespace crisp {

class SysAsset : public MonoSingleton<SysAsset> {
 public:
  static constexpr std::string_view ABExt = ".ab";
  static constexpr std::string_view ABManifest = "ABManifest.abmanifest";
  static constexpr uint32_t ABPadding = 64;

  SysAsset() = default;
  ~SysAsset() override;

  // Grace time of an unused bundle, 0 to 60 seconds (a setting of the service's template).
  float expire = 10;

  // MD5 ("x2") of the path's directory, lower-cased (ASCII letters only, whatever the locale) with
  // "\" as "/", followed by ".ab".
  static std::string ComputePathHash(std::string_view path);
  // Whether a bundle name can be a file name in "AB/" (no separators, "..", NUL; not empty).
  static bool IsPlainBundleName(std::string_view name);

  // Loads "ABManifest.abmanifest" and its record; `callback(bool)` is called once, later.
  void LoadManifest(std::function<void(bool)> callback);

  // Packaged resources: a fresh wrapper without bundle each call (the caller disposes it); none when absent.
  static AssetWrapper* LoadResource(const std::string& path, const platform::Type* type = nullptr);
  template <class T>
  static AssetWrapper* LoadResource(const std::string& path) {
    return LoadResource(path, platform::TypeRegistry::Instance().Find<T>());
  }

  // Synchronous load through the bundles; the same path gives the same cached wrapper.
  AssetWrapper* LoadAsset(const std::string& path, const platform::Type* type = nullptr);
  template <class T>
  AssetWrapper* LoadAsset(const std::string& path) {
    return LoadAsset(path, platform::TypeRegistry::Instance().Find<T>());
  }
  // Removes every bundle that nothing references or owns, at once (twice over, for dependencies).
  void UnloadUnusedBundles();

  // Queues an asynchronous load; returns its handle (0, 1, ...) or -1 for an empty path.
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, const platform::Type* type,
                         platform::Value userData, int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, const platform::Type* type,
                         int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, int32_t proi = LoaderPriority::Normal);

  // Registry internals, public for the loaders, the scene service and tests.
  std::string ToBundleName(std::string_view path) const;
  std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;
  AssetBundleWrapper* LoadBundle(const std::string& bundleName);
  platform::Routine LoadBundleAsync(std::string bundleName, int32_t proi = LoaderPriority::High);
  LoadBundleOperation* CreateLoadBundleOperation(const std::string& bundleName);
  static platform::Routine WaitReqInternal(std::shared_ptr<platform::AsyncOperation> req);
  // The bundle file of a name: persistent "AB" first, then packaged; empty for a refused name.
  static std::string BundleFilePath(const std::string& bundleName);
  AssetBundleWrapper* FindBundle(const std::string& bundleName) const;
  // The asset path a loaded bundle asset was loaded under; empty when it is none of them.
  std::string PathOfLoadedAsset(const platform::Object* asset) const;
  void RemoveBundle(AssetBundleWrapper* bundle);

  platform::AssetBundleManifest* manifest() const { return manifest_.get(); }
  const BetterList<AssetBundleWrapper*>& bundles() const { return bundles_; }
  const std::unordered_map<std::string, AssetBundleWrapper*>& name2bundle() const { return name2bundle_; }
  const std::unordered_map<std::string, std::string>& hash2name() const { return hash2name_; }
  const std::unordered_map<std::string, LoadBundleOperation*>& name2req() const { return name2req_; }
  AssetLoaderQueue* loaderQueue(int32_t proi) { return loaderQueues_[proi]; }
  int64_t nextHandle() const { return handle_; }

  // The queue step then the expiry scan (the frame update).
  void FrameUpdate();

 protected:
  void Awake() override;
  void Update() override;

 private:
  AssetBundleWrapper* CreateBundle(const std::string& bundleName, platform::AssetBundle* assetBundle);
  void AddBundle(AssetBundleWrapper* bundle);
  platform::AssetBundle* LoadBundleFromFile(const std::string& bundleName);
  // A dependency or the bundle itself for the synchronous walk: an in-flight load taken over, or
  // the file; `remembered` receives the references that pass to the new wrapper.
  platform::AssetBundle* OpenForSyncLoad(const std::string& bundleName, int32_t& remembered);
  void AttachOwnDependencies(AssetBundleWrapper* wrapper);
  void QueueStep();
  void ExpiryScan();
  platform::Routine Worker(AssetLoaderQueue* queue, int32_t index);
  platform::Routine LoadManifestRoutine(std::function<void(bool)> callback);

  platform::WeakRef<platform::AssetBundleManifest> manifest_;
  std::unordered_map<std::string, AssetBundleWrapper*> name2bundle_;
  BetterList<AssetBundleWrapper*> bundles_;
  std::unordered_map<std::string, std::string> hash2name_;
  int32_t poll_ = 0;
  std::unordered_map<std::string, LoadBundleOperation*> name2req_;
  std::unordered_map<std::string, AssetBundleWrapper*> path2bundle_;  // asset path -> its ready bundle
  BetterList<AssetLoaderQueue*> loaderQueues_;
  int64_t handle_ = 0;
};

// Registers SysAsset and installs its loaders behind the service-template and settings-asset
// seams of MonoSingletonTemplates; harmless to call again.
void RegisterAssetServiceTypes();

}  // namespace crisp
