// An opened bundle file: `offset` bytes of prefix, then a ZIP archive whose entries are assets
// under their full asset paths ("Assets/Content/UI/Icon.png"). See AssetKinds.h for the kinds.
//
//   AssetBundle* b = AssetBundle::LoadFromFile(file, 64);          // null when it cannot be opened
//   auto open = AssetBundle::LoadFromFileAsync(file, 64);          // worker thread; co_await it
//   Texture2D* t = b->LoadAsset<Texture2D>("Assets/Content/UI/Icon.png");
//   auto load = b->LoadAssetAsync(path, type);                     // decodes on a worker
//   b->Unload(true);                                               // with every object loaded
//
// Ownership: the bundle is an engine object (Adopt); Unload destroys it. Assets loaded from it are
// engine objects that the bundle tracks: Unload(true) destroys them, Unload(false) leaves them to
// their users. The same name asked again for a type the cached object serves gives that object.
// A bundle that holds only scenes is a scene bundle: while it is open its scenes load by name
// through SceneManager (the file name without extension).
//
// Failures (missing file, corrupt archive, missing entry, wrong kind, undecodable content) give
// null; every failure but a missing file or entry logs a warning with the file and the reason.
//
// Threads: main thread, except that the requests' heavy work (opening the archive, reading and
// decoding entries) runs on the shared worker pool. Requests complete on the main thread in the
// frame after the worker finished; reading a request's result before then finishes it on the spot.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/AsyncOperation.h"

namespace crisp::platform {

class BundleArchive;
class BundleSceneProvider;
class AssetBundleCreateRequest;
class AssetBundleRequest;
struct PreparedAsset;

class AssetBundle final : public Object {
 public:
  ~AssetBundle() override;

  static AssetBundle* LoadFromFile(const std::string& file, std::uint64_t offset = 0);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& file, std::uint64_t offset = 0);

  const std::string& file() const;
  bool Contains(std::string_view name) const;
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool isStreamedSceneAssetBundle() const { return sceneBundle_; }

  // The named asset as `type` (null: its own type); null when absent or of another kind.
  Object* LoadAsset(std::string_view name, const Type* type = nullptr);
  template <class T>
  T* LoadAsset(std::string_view name) {
    return dynamic_cast<T*>(LoadAsset(name, TypeRegistry::Instance().Find<T>()));
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const Type* type = nullptr);
  // Whether the named asset has been loaded (and is still alive) for some type.
  bool IsLoaded(std::string_view name) const;

  // Closes the bundle and destroys it; with `unloadAllLoadedObjects` also every asset loaded from it.
  void Unload(bool unloadAllLoadedObjects);
  // Destroys one loaded asset that is not an object template (templates go with their bundle).
  static void UnloadAsset(Object* asset);

  // The scene document of a scene name, for the scene provider; empty when the bundle has none.
  std::string SceneDocument(std::string_view sceneName) const;

 private:
  friend class AssetBundleCreateRequest;
  friend class AssetBundleRequest;
  AssetBundle(std::shared_ptr<BundleArchive> archive);
  // Caches an object made for `name` (with its companions, e.g. a sprite's texture).
  void Remember(const std::string& name, Object* object, const std::vector<Object*>& companions);
  Object* Cached(std::string_view name, const Type* type) const;
  Object* Materialize(const std::string& name, PreparedAsset& prepared, const Type* type);

  struct Loaded {
    WeakRef<Object> object;
    std::vector<WeakRef<Object>> companions;
  };
  std::shared_ptr<BundleArchive> archive_;
  bool sceneBundle_ = false;
  std::unordered_map<std::string, std::vector<Loaded>> loaded_;
  std::shared_ptr<BundleSceneProvider> sceneProvider_;
};

// Work shared between a request and the worker that does it: whoever claims it first runs it (the
// main thread claims it when it must finish on the spot before the worker began).
class BackgroundJob {
 public:
  explicit BackgroundJob(std::function<void()> work) : work_(std::move(work)) {}
  // Runs the work if nobody has yet; returns once it is done (by this or another thread).
  void RunOrWait();
  bool done() const { return state_.load(std::memory_order_acquire) == 2; }
  bool started() const { return state_.load(std::memory_order_acquire) >= 1; }

 private:
  std::function<void()> work_;
  std::atomic<int> state_{0};  // 0 queued, 1 running, 2 done
  std::mutex mutex_;
  std::condition_variable finished_;
};

class AssetBundleCreateRequest final : public AsyncOperation, public std::enable_shared_from_this<AssetBundleCreateRequest> {
 public:
  AssetBundleCreateRequest(std::string file, std::uint64_t offset);
  bool isDone() const override { return AsyncOperation::isDone(); }
  float progress() const override;
  // The opened bundle (null when it could not be opened); finishes the request on the spot.
  AssetBundle* assetBundle();
  bool success() { return assetBundle() != nullptr; }
  const std::string& file() const { return file_; }

 private:
  friend class AssetBundle;
  void Start();
  void FinishOnMainThread();

  std::string file_;
  std::uint64_t offset_;
  std::shared_ptr<BackgroundJob> job_;
  std::shared_ptr<BundleArchive> archive_;  // written by the job
  std::string error_;                       // written by the job
  WeakRef<AssetBundle> bundle_;
};

class AssetBundleRequest final : public AsyncOperation, public std::enable_shared_from_this<AssetBundleRequest> {
 public:
  AssetBundleRequest(AssetBundle* bundle, std::string name, const Type* type);
  ~AssetBundleRequest() override;
  float progress() const override;
  // The loaded asset (null when absent or not loadable); finishes the request on the spot.
  Object* asset();

 private:
  friend class AssetBundle;
  void Start();
  void FinishOnMainThread();

  WeakRef<AssetBundle> bundle_;
  std::shared_ptr<BundleArchive> archive_;
  std::string name_;
  const Type* type_;
  std::shared_ptr<BackgroundJob> job_;
  std::unique_ptr<PreparedAsset> prepared_;  // written by the job
  std::string error_;                        // written by the job
  bool found_ = false;                       // written by the job
  WeakRef<Object> asset_;
};

// Registers the asset kinds once (bundles call it before their first load).
void EnsureAssetTypes();

}  // namespace crisp::platform
