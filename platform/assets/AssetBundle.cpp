/*
 * Loads assets from bundle archives, either at once or through requests that read on a pool
 * thread. Both ways share two steps: ReadEntry reads and prepares the bytes, then Materialize
 * builds the object and records it in the bundle, so that later loads of the same name and a
 * fitting type return it while it lives. In a request the first step is a BackgroundJob and
 * FinishOnMainThread does the second. Asking a request for its result early completes it on the
 * spot.
 */
#include "platform/assets/AssetBundle.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/AssetDecode.h"
#include "platform/assets/BundleArchive.h"
#include "platform/assets/BundleScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/thread/MainThreadDispatcher.h"
#include "platform/thread/ThreadPool.h"

namespace crisp::platform {

namespace {

// Looks for the dot in the file name only, so directories may contain dots:
// "levels.v2/intro.scene" gives "intro".
std::string Stem(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

void Warn(const std::string& file, std::string_view name, const std::string& why) {
  Debug::LogWarning("Bundle " + file + ": \"" + std::string(name) + "\" cannot be loaded: " + why);
}

// Reads and prepares one entry; `found` tells a missing entry from a broken one.
std::unique_ptr<PreparedAsset> ReadEntry(const BundleArchive& archive, const std::string& name, bool& found,
                                         std::string& error) {
  found = archive.Contains(name);
  if (!found) return nullptr;
  std::string bytes;
  if (!archive.Read(name, bytes, &error)) return nullptr;
  auto prepared = PrepareAsset(name, std::move(bytes), &error);
  return prepared ? std::make_unique<PreparedAsset>(std::move(*prepared)) : nullptr;
}

// A missing file is a plain "nothing" (callers say what they were looking for); a file that is
// there but does not open is worth a warning with the reason.
void WarnUnopened(const std::string& file, const std::string& why) {
  // With an error code, exists returns false instead of throwing, so a path that cannot be
  // examined counts as missing.
  std::error_code ec;
  if (!file.empty() && std::filesystem::exists(file, ec)) Debug::LogWarning("Bundle " + file + " cannot be opened: " + why);
}

}  // namespace

void EnsureAssetTypes() {
  // Per registry lifetime is enough; registering again is harmless but not free.
  if (!TypeRegistry::Instance().Find<Texture2D>() || !TypeRegistry::Instance().Find<AssetBundleManifest>()) RegisterAssetTypes();
}

// ---- BackgroundJob ----

void BackgroundJob::RunOrWait() {
  // The state goes from 0 (not started) to 1 (running) to 2 (finished). The exchange lets one
  // caller run the work and makes the others wait. A main thread that needs the result before the
  // pool has started therefore does the work itself instead of waiting for a free worker.
  int expected = 0;
  if (state_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    work_();
    {
      // Storing under the mutex closes the gap between a waiter's check and its sleep; without it
      // the notification could be missed.
      std::lock_guard<std::mutex> lock(mutex_);
      state_.store(2, std::memory_order_release);
    }
    finished_.notify_all();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return state_.load(std::memory_order_acquire) == 2; });
}

// ---- AssetBundle ----

AssetBundle::AssetBundle(std::shared_ptr<BundleArchive> archive) : archive_(std::move(archive)) {
  SetName(archive_->file());
  const auto& names = archive_->names();
  // The emptiness test is needed because all_of is true for an empty range. One entry that is not
  // a scene makes the whole archive an asset bundle.
  sceneBundle_ = !names.empty() && std::all_of(names.begin(), names.end(), [](const std::string& n) {
    return KindOfPath(n) == AssetKind::Scene;
  });
  if (sceneBundle_ && Engine::Current()) {
    sceneProvider_ = std::make_shared<BundleSceneProvider>(this);
    SceneManager::AddProvider(sceneProvider_);
  }
}

// The provider was given a plain pointer to this bundle, so it must not stay registered longer.
// After Unload it is already null and nothing happens here.
AssetBundle::~AssetBundle() {
  if (sceneProvider_ && Engine::Current()) SceneManager::RemoveProvider(sceneProvider_);
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& file, std::uint64_t offset) {
  EnsureAssetTypes();
  std::string error;
  std::shared_ptr<BundleArchive> archive = BundleArchive::Open(file, offset, &error);
  if (!archive) {
    WarnUnopened(file, error);
    return nullptr;
  }
  return Object::Adopt(std::unique_ptr<AssetBundle>(new AssetBundle(std::move(archive))));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& file, std::uint64_t offset) {
  EnsureAssetTypes();
  // Start is a separate call because it uses shared_from_this, which works only once a shared_ptr
  // owns the request.
  auto request = std::make_shared<AssetBundleCreateRequest>(file, offset);
  request->Start();
  return request;
}

const std::string& AssetBundle::file() const { return archive_->file(); }

bool AssetBundle::Contains(std::string_view name) const { return archive_ && archive_->Contains(name); }

// An archive lists its entries either here or in GetAllScenePaths; the other list is empty.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  return sceneBundle_ || !archive_ ? std::vector<std::string>{} : archive_->names();
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  return sceneBundle_ && archive_ ? archive_->names() : std::vector<std::string>{};
}

// Matches the file name without directory and extension. If two scenes share that name, the first
// listed wins. An empty text means no match, no scene bundle or a failed read, and only the last
// of these is logged.
std::string AssetBundle::SceneDocument(std::string_view sceneName) const {
  if (!sceneBundle_ || !archive_) return {};
  for (const std::string& name : archive_->names()) {
    if (Stem(name) != sceneName) continue;
    std::string bytes, error;
    if (!archive_->Read(name, bytes, &error)) {
      Warn(file(), name, error);
      return {};
    }
    return bytes;
  }
  return {};
}

// One name can hold several objects, as it may have been loaded under different types. Destroyed
// objects are skipped, a null type accepts any live one, and otherwise the object's dynamic type
// must be the requested type or derive from it.
Object* AssetBundle::Cached(std::string_view name, const Type* type) const {
  auto it = loaded_.find(std::string(name));
  if (it == loaded_.end()) return nullptr;
  for (const Loaded& entry : it->second) {
    Object* object = entry.object.get();
    if (!object) continue;
    const Type* actual = TypeRegistry::Instance().FindDynamic(typeid(*object));
    if (!type || (actual && actual->IsSameOrSubclassOf(*type))) return object;
  }
  return nullptr;
}

bool AssetBundle::IsLoaded(std::string_view name) const { return Cached(name, nullptr) != nullptr; }

// Companions are the further objects MaterializeAsset reports beside the main one; they are kept
// so that Unload can destroy them too.
void AssetBundle::Remember(const std::string& name, Object* object, const std::vector<Object*>& companions) {
  auto& entries = loaded_[name];
  // Dropping dead entries keeps the list from growing when an asset is loaded and destroyed
  // repeatedly.
  std::erase_if(entries, [](const Loaded& e) { return !e.object.get(); });
  Loaded loaded{object, {}};
  for (Object* companion : companions) loaded.companions.emplace_back(companion);
  entries.push_back(std::move(loaded));
}

// A failure is logged and not cached, so the next load tries again.
Object* AssetBundle::Materialize(const std::string& name, PreparedAsset& prepared, const Type* type) {
  std::string error;
  std::vector<Object*> companions;
  Object* object = MaterializeAsset(prepared, type, &error, &companions);
  if (!object) {
    Warn(file(), name, error);
    return nullptr;
  }
  Remember(name, object, companions);
  return object;
}

// An unknown name returns null silently, while an entry that exists but cannot be read or prepared
// is logged first.
Object* AssetBundle::LoadAsset(std::string_view name, const Type* type) {
  if (Object* cached = Cached(name, type)) return cached;
  if (!archive_) return nullptr;
  bool found = false;
  std::string error;
  auto prepared = ReadEntry(*archive_, std::string(name), found, error);
  if (!found) return nullptr;
  if (!prepared) {
    Warn(file(), name, error);
    return nullptr;
  }
  return Materialize(std::string(name), *prepared, type);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const Type* type) {
  auto request = std::make_shared<AssetBundleRequest>(this, std::string(name), type);
  request->Start();
  return request;
}

// With false, the loaded objects stay alive but the bundle forgets them. In both cases the bundle
// itself is destroyed, so the caller's pointer must not be used afterwards.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    // Moved out first, so the loop does not depend on loaded_ staying unchanged while objects are
    // destroyed.
    auto loaded = std::move(loaded_);
    for (auto& [name, entries] : loaded)
      for (Loaded& entry : entries) {
        if (Object* object = entry.object.get()) Object::DestroyImmediate(object);
        for (auto& companion : entry.companions)
          if (Object* c = companion.get()) Object::DestroyImmediate(c);
      }
  }
  loaded_.clear();
  if (sceneProvider_ && Engine::Current()) SceneManager::RemoveProvider(sceneProvider_);
  sceneProvider_.reset();
  // Gives up only this bundle's share: a running asset request holds its own and can finish
  // reading.
  archive_.reset();
  // Has to come last, since no member may be touched once the object is destroyed.
  Object::DestroyImmediate(this);
}

void AssetBundle::UnloadAsset(Object* asset) {
  if (!asset || !asset->alive()) return;
  if (dynamic_cast<GameObject*>(asset)) return;  // templates go with their bundle
  Object::DestroyImmediate(asset);
}

// ---- AssetBundleCreateRequest ----

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string file, std::uint64_t offset)
    : file_(std::move(file)), offset_(offset) {}

void AssetBundleCreateRequest::Start() {
  // The job holds what it writes by pointer into this request; the request outlives the job
  // because whoever finishes it first waits for the job (RunOrWait) and the posted completion
  // only runs while the request is alive.
  job_ = std::make_shared<BackgroundJob>([this] { archive_ = BundleArchive::Open(file_, offset_, &error_); });
  std::shared_ptr<BackgroundJob> job = job_;
  // The job captures a bare this, which avoids an ownership cycle between request and job, so the
  // pool task must hold the request until the work is done.
  auto keep = shared_from_this();
  ThreadPool::Shared().Queue([job, keep]() mutable {
    job->RunOrWait();
    std::weak_ptr<AssetBundleCreateRequest> weakRequest = keep;
    keep.reset();  // the main thread decides the request's life from here
    // Only a weak reference travels on: if the caller has dropped the request by then, no bundle
    // is created.
    MainThreadDispatcher::Shared().Post([weakRequest] {
      if (auto request = weakRequest.lock()) request->FinishOnMainThread();
    });
  });
}

// Coarse steps, not a measure of bytes: 0 while queued, 0.5 while reading, 0.9 when only the
// main-thread part remains, 1 when complete.
float AssetBundleCreateRequest::progress() const {
  if (isDone()) return 1.0f;
  return job_ && job_->done() ? 0.9f : job_ && job_->started() ? 0.5f : 0.0f;
}

// Reached from the posted task and from assetBundle(); whichever comes first does the work and the
// other returns at once.
void AssetBundleCreateRequest::FinishOnMainThread() {
  if (isDone()) return;
  // After this call archive_ and error_ are written and visible to this thread.
  job_->RunOrWait();
  if (archive_) {
    bundle_ = Object::Adopt(std::unique_ptr<AssetBundle>(new AssetBundle(std::move(archive_))));
  } else {
    WarnUnopened(file_, error_);
  }
  Complete();
}

// Blocks until the archive has been opened; null means that failed or that the bundle has since
// been destroyed.
AssetBundle* AssetBundleCreateRequest::assetBundle() {
  FinishOnMainThread();
  return bundle_.get();
}

// ---- AssetBundleRequest ----

AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, const Type* type)
    : bundle_(bundle), archive_(bundle ? bundle->archive_ : nullptr), name_(std::move(name)), type_(type) {}

AssetBundleRequest::~AssetBundleRequest() = default;

void AssetBundleRequest::Start() {
  AssetBundle* bundle = bundle_.get();
  if (!bundle || !archive_ || bundle->Cached(name_, type_)) {
    // Nothing to read: already loaded, or no bundle to read from.
    if (bundle) asset_ = bundle->Cached(name_, type_);
    // No job exists on this path, so the request must be complete already: FinishOnMainThread then
    // returns before it would use job_.
    Complete();
    return;
  }
  // Reads through the request's own share of the archive, never through the bundle, which may be
  // unloaded meanwhile.
  job_ = std::make_shared<BackgroundJob>([this] { prepared_ = ReadEntry(*archive_, name_, found_, error_); });
  std::shared_ptr<BackgroundJob> job = job_;
  auto keep = shared_from_this();
  ThreadPool::Shared().Queue([job, keep]() mutable {
    job->RunOrWait();
    std::weak_ptr<AssetBundleRequest> weakRequest = keep;
    keep.reset();
    MainThreadDispatcher::Shared().Post([weakRequest] {
      if (auto request = weakRequest.lock()) request->FinishOnMainThread();
    });
  });
}

float AssetBundleRequest::progress() const {
  if (isDone()) return 1.0f;
  return job_ && job_->done() ? 0.9f : job_ && job_->started() ? 0.5f : 0.0f;
}

void AssetBundleRequest::FinishOnMainThread() {
  if (isDone()) return;
  job_->RunOrWait();
  // Null if the bundle was destroyed during the read; the request then completes without an asset.
  AssetBundle* bundle = bundle_.get();
  if (bundle) {
    // Another load may have made the object meanwhile.
    if (Object* cached = bundle->Cached(name_, type_)) {
      asset_ = cached;
    } else if (prepared_) {
      asset_ = bundle->Materialize(name_, *prepared_, type_);
    } else if (found_) {
      // Only an entry that exists but failed is logged; for a missing name found_ is false and the
      // result is simply null.
      Warn(bundle->file(), name_, error_);
    }
  }
  // Releases the prepared data also when a cached object made it unnecessary.
  prepared_.reset();
  Complete();
}

// Blocks like assetBundle(): it runs or waits for the read, then builds the object in this call.
Object* AssetBundleRequest::asset() {
  FinishOnMainThread();
  return asset_.get();
}

}  // namespace crisp::platform
