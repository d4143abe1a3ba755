// The asynchronous half of SysAsset: the three priority queues and their worker routines, and the
// shared bundle loads in flight (`name2req`) that the synchronous load may take over.
#include <filesystem>

#include "Library/Core/AssetListPool.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysAsset.h"
#include "platform/routine/Waits.h"

namespace crisp {

namespace {

// Indexed by priority, so the position is the `proi` value. Seven worker routines run in all, and
// each one's slot number goes to Peek and Pop of its queue.
constexpr int32_t kWorkerCounts[] = {1, 5, 1};  // High, Normal, Low

// One dependency of a bundle load: the in-flight open it waits for (none when it was registered).
struct DependencyRequest {
  std::string name;
  LoadBundleOperation* operation = nullptr;
  std::shared_ptr<platform::AssetBundleCreateRequest> impl;
};

// Releases one reference per entry but leaves the list filled, so a list must go through here once
// only. LoadBundleAsync calls it once on each way out after it has started collecting.
void GiveBack(std::vector<AssetBundleWrapper*>& held) {
  for (AssetBundleWrapper* wrapper : held) wrapper->Release();
}

}  // namespace

// Queues are added in priority order because the rest of the class uses `proi` as the index into
// `loaderQueues_`. They all exist before the first worker starts.
void SysAsset::Awake() {
  for (int32_t proi = 0; proi < 3; ++proi) loaderQueues_.Add(new AssetLoaderQueue(proi, kWorkerCounts[proi]));
  for (int32_t proi = 0; proi < 3; ++proi)
    for (int32_t slot = 0; slot < kWorkerCounts[proi]; ++slot) StartCoroutine(Worker(loaderQueues_[proi], slot));
}

// Queues a request and returns its handle. An empty path gives -1 and the callback is not kept. A
// priority outside High to Low, say 7 or -1, is treated as Low, which also keeps the queue index
// valid.
int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, const platform::Type* type,
                                 platform::Value userData, int32_t proi) {
  if (path.empty()) {
    Log::Warn("LoadAssetAsync invalid path");
    return -1;
  }
  if (proi < LoaderPriority::High || proi > LoaderPriority::Low) proi = LoaderPriority::Low;
  AssetLoader* loader = AssetLoader::Get();
  loader->path = path;
  loader->type = type;
  loader->onLoad = std::move(onLoad);
  loader->userData = std::move(userData);
  loader->handle = handle_++;
  loaderQueues_[proi]->AddLoader(loader);
  return loader->handle;
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, const platform::Type* type, int32_t proi) {
  return LoadAssetAsync(path, std::move(onLoad), type, platform::Value(), proi);
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, int32_t proi) {
  return LoadAssetAsync(path, std::move(onLoad), nullptr, platform::Value(), proi);
}

int64_t SysAsset::LoadAssetAsync(const std::string& path, int32_t proi) {
  return LoadAssetAsync(path, nullptr, nullptr, platform::Value(), proi);
}

// Strict priority: only the first queue with loaders may run. With counts 0, 3 and 2, Normal runs
// and Low waits until Normal is empty. A worker tests `running` only before it starts a loader, so
// a load already under way continues when its queue is switched off.
void SysAsset::QueueStep() {
  for (int32_t i = 0; i < loaderQueues_.Count(); ++i) loaderQueues_[i]->running = false;
  for (int32_t i = 0; i < loaderQueues_.Count(); ++i) {
    if (loaderQueues_[i]->loaderCount > 0) {
      loaderQueues_[i]->running = true;
      break;
    }
  }
}

// The caller has to enter the operation in `name2req_`, so that later requests for the same bundle
// join it instead of opening the file twice.
LoadBundleOperation* SysAsset::CreateLoadBundleOperation(const std::string& bundleName) {
  LoadBundleOperation* operation = LoadBundleOperation::Get();
  // A refused name opens nothing: the request fails without touching the file system.
  operation->InitializeWith(platform::AssetBundle::LoadFromFileAsync(BundleFilePath(bundleName), ABPadding));
  return operation;
}

// Polls until the request is done; a null request returns at once. After a rise in progress it
// waits two frame ends, otherwise one. The pointer is taken by value so that the request outlives
// each suspension.
platform::Routine SysAsset::WaitReqInternal(std::shared_ptr<platform::AsyncOperation> req) {
  float seen = 0;
  while (req && !req->isDone()) {
    const float progress = req->progress();
    if (progress > seen) {
      seen = progress;
      co_await platform::WaitForEndOfFrame::Shared();
      co_await platform::WaitForEndOfFrame::Shared();
    } else {
      co_await platform::WaitForEndOfFrame::Shared();
    }
  }
}

// Serves one slot of one queue for ever: peek, load the bundle if necessary, load the asset, pop,
// finish. A failed load still reaches Finish, with no asset set in the result.
platform::Routine SysAsset::Worker(AssetLoaderQueue* queue, int32_t index) {
  for (;;) {
    AssetLoader* loader = queue->Peek(index);
    if (!loader || !queue->running) {
      co_await platform::WaitForEndOfFrame::Shared();
      continue;
    }
    AssetLoadResult result;
    result.path = loader->path;
    const std::string bundleName = ToBundleName(loader->path);
    AssetBundleWrapper* bundle = FindBundle(bundleName);
    if (!bundle || !bundle->ready()) co_await LoadBundleAsync(bundleName, queue->proi);
    // Looked up again because the registry can change while the routine is suspended, and
    // LoadBundleAsync reports its outcome only through the registry.
    bundle = FindBundle(bundleName);
    if (bundle && bundle->ready()) {
      // Held so that the bundle keeps a reference while the asset request below is awaited. A
      // streamed scene bundle has no assets to load, so its result carries the bundle alone.
      bundle->Retain();
      result.bundle = bundle;
      if (bundle->isStreamedSceneAssetBundle()) {
        bundle->Release();
      } else {
        co_await WaitReqInternal(bundle->LoadAssetAsync(loader->path, loader->type));
        result.asset = bundle->LoadAsset(loader->path, loader->type);
        bundle->Release();
      }
    } else {
      Log::Warn("Bundle not found:", bundleName);
    }
    // The callback depends on Pop: when it returns false, the result is dropped without calling
    // Finish.
    if (queue->Pop(index)) loader->Finish(result);
    co_await platform::WaitForEndOfFrame::Shared();
  }
}

// Opens the dependencies first, then the bundle itself, sharing opens through `name2req_`. The
// name is taken by value because the routine outlives its caller's arguments. Nothing is returned;
// callers check FindBundle and `ready()` afterwards.
platform::Routine SysAsset::LoadBundleAsync(std::string bundleName, int32_t proi) {
  if (AssetBundleWrapper* registered = FindBundle(bundleName); registered && registered->ready()) co_return;
  const std::vector<std::string> deps = GetAllDependencies(bundleName);
  if (AssetBundleWrapper* registered = FindBundle(bundleName); registered && deps.empty()) {
    registered->AddDependencies({});
    co_return;
  }

  PooledBundleList depRefs;
  std::vector<DependencyRequest> reqs;
  reqs.reserve(deps.size());
  for (const std::string& d : deps) {
    if (AssetBundleWrapper* registered = FindBundle(d)) {
      // Retained before the first wait, so the dependency stays referenced until GiveBack. The
      // null operation in its entry makes the waiting loop skip it.
      registered->Retain();
      depRefs->push_back(registered);
      reqs.push_back({d, nullptr, nullptr});
      continue;
    }
    LoadBundleOperation* operation = nullptr;
    if (auto it = name2req_.find(d); it != name2req_.end()) {
      operation = it->second;
      // Each load that joins adds one to `operation->reference`. Whoever completes the open turns
      // that count into references on the new wrapper.
      operation->Retain();
    } else {
      operation = CreateLoadBundleOperation(d);
      name2req_[d] = operation;
    }
    reqs.push_back({d, operation, operation->impl});
    // Low priority spreads its opens, waiting a frame after each dependency that was not yet
    // registered.
    if (proi >= LoaderPriority::Low) co_await platform::WaitForNextFrame{};
  }

  for (DependencyRequest& req : reqs) {
    if (!req.operation) continue;
    if (!req.impl->isDone()) co_await WaitReqInternal(req.impl);
    auto it = name2req_.find(req.name);
    // Whichever waiter resumes first completes the open for everyone. Comparing `impl` too tells
    // this request from a later one carried by the same operation object. There is no suspension
    // from here to Dispose, so no other routine sees a half-finished handover.
    if (it != name2req_.end() && it->second == req.operation && req.operation->impl == req.impl) {
      name2req_.erase(it);
      platform::AssetBundle* opened = req.operation->assetBundle();
      if (opened && !FindBundle(req.name)) {
        AssetBundleWrapper* wrapper = CreateBundle(req.name, opened);
        AddBundle(wrapper);
        // One reference for this load and one for each that joined: with `reference` at 2, the
        // wrapper gets 3.
        wrapper->AddReference(1 + req.operation->reference);
        depRefs->push_back(wrapper);
      } else if (opened) {
        opened->Unload(true);  // registered meanwhile by other means: keep one copy
      }
      req.operation->Dispose();
    } else if (AssetBundleWrapper* registered = FindBundle(req.name)) {
      // Another waiter registered it and already counted a reference for this load, so a Retain
      // here would be one too many.
      depRefs->push_back(registered);
    }
  }

  // All or nothing: with two of three dependencies, both are given back and the bundle is not
  // opened.
  if (depRefs->size() < deps.size()) {
    GiveBack(*depRefs);
    co_return;
  }
  for (AssetBundleWrapper* dependency : *depRefs) AttachOwnDependencies(dependency);
  // Checked again because another load may have registered the bundle during the waits above. The
  // dependencies are given back only after they have been attached.
  if (AssetBundleWrapper* registered = FindBundle(bundleName)) {
    registered->AddDependencies(*depRefs);
    GiveBack(*depRefs);
    co_return;
  }

  LoadBundleOperation* operation = nullptr;
  if (auto it = name2req_.find(bundleName); it != name2req_.end()) {
    operation = it->second;
    operation->Retain();
  } else {
    operation = CreateLoadBundleOperation(bundleName);
    name2req_[bundleName] = operation;
  }
  // Kept locally because another waiter may dispose of the operation during the wait.
  std::shared_ptr<platform::AssetBundleCreateRequest> impl = operation->impl;
  co_await WaitReqInternal(impl);

  auto it = name2req_.find(bundleName);
  if (it != name2req_.end() && it->second == operation && operation->impl == impl) {
    name2req_.erase(it);
    platform::AssetBundle* opened = operation->assetBundle();
    if (opened && !FindBundle(bundleName)) {
      AssetBundleWrapper* bundle = CreateBundle(bundleName, opened);
      AddBundle(bundle);
      // No extra 1 here, unlike for dependencies: this load keeps no reference to the bundle
      // itself, so only those that joined are counted.
      bundle->AddReference(operation->reference);
      bundle->AddDependencies(*depRefs);
    } else if (opened) {
      opened->Unload(true);
    }
    operation->Dispose();
  } else if (AssetBundleWrapper* registered = FindBundle(bundleName)) {
    // The waiter that registered the bundle counted a reference for this load, which does not keep
    // one.
    registered->Release();
  }
  GiveBack(*depRefs);
}

}  // namespace crisp
