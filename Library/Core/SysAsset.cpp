/*
 * Resolves asset paths to bundles and keeps the opened bundles in a registry. A synchronous load
 * turns the path into a bundle name, opens missing dependencies before the bundle itself, takes
 * over a load already in flight for the same name, and then asks the wrapper for the asset. The
 * name map and the list hold the same wrappers, and the path map is a shortcut to them, so removal
 * has to clear all three. Loading a manifest replaces the name mapping and the dependency data
 * these steps rely on. Each frame runs a queue step, then an expiry scan.
 */
#include "Library/Core/SysAsset.h"

#include <filesystem>

#include <fmt/format.h>

#include "Library/Core/AssetListPool.h"
#include "Library/Core/Log.h"
#include "Library/Kit/PathKit.h"
#include "Library/Kit/StringExtension.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/Time.h"

namespace crisp {


SysAsset::~SysAsset() {
  for (int32_t i = 0; i < loaderQueues_.Count(); ++i) delete loaderQueues_[i];
  loaderQueues_.Release();
  for (auto& [name, operation] : name2req_) operation->Dispose();
  name2req_.clear();
  // The engine destroys the opened bundles with everything else; only the records go back.
  for (int32_t i = 0; i < bundles_.Count(); ++i) bundles_[i]->Recycle();
  bundles_.Release();
  name2bundle_.clear();
}

// Only the directory is hashed, so files of one folder share a bundle: "Assets/UI/Icon.png" and
// "Assets/UI/Back.png" both hash "assets/ui". A path without a slash hashes the empty string.
std::string SysAsset::ComputePathHash(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string directory(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  for (char& c : directory) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    else if (c == '\\') c = '/';
  }
  return StringExtension::ComputeHash(directory, "x2") + std::string(ABExt);
}

bool SysAsset::IsPlainBundleName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
  // would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string SysAsset::ToBundleName(std::string_view path) const {
  std::string hash = ComputePathHash(path);
  auto it = hash2name_.find(hash);
  // With no manifest entry the hash itself serves as the bundle name.
  return it != hash2name_.end() ? it->second : hash;
}

std::vector<std::string> SysAsset::GetAllDependencies(const std::string& bundleName) const {
  platform::AssetBundleManifest* record = manifest_.get();
  // Without a manifest the list is empty, so LoadBundle treats the bundle as having no
  // dependencies.
  return record ? record->GetAllDependencies(bundleName) : std::vector<std::string>{};
}

AssetBundleWrapper* SysAsset::FindBundle(const std::string& bundleName) const {
  auto it = name2bundle_.find(bundleName);
  return it == name2bundle_.end() ? nullptr : it->second;
}

AssetBundleWrapper* SysAsset::CreateBundle(const std::string& bundleName, platform::AssetBundle* assetBundle) {
  return AssetBundleWrapper::Get(bundleName, assetBundle);
}

std::string SysAsset::PathOfLoadedAsset(const platform::Object* asset) const {
  for (int32_t i = 0; i < bundles_.Count(); ++i) {
    std::string name = bundles_[i]->NameOf(asset);
    if (!name.empty()) return name;
  }
  return {};
}

void SysAsset::AddBundle(AssetBundleWrapper* bundle) {
  name2bundle_[bundle->name()] = bundle;
  bundles_.Add(bundle);
}

void SysAsset::RemoveBundle(AssetBundleWrapper* bundle) {
  auto it = name2bundle_.find(bundle->name());
  // AddBundle overwrites an entry of the same name, so the entry is erased only if it still points
  // to this wrapper.
  if (it != name2bundle_.end() && it->second == bundle) name2bundle_.erase(it);
  bundles_.Remove(bundle);
  // Remembered paths must go before the wrapper is disposed, or LoadAsset would keep returning it
  // from the shortcut.
  std::erase_if(path2bundle_, [&](const auto& entry) { return entry.second == bundle; });
  bundle->Dispose();
}

std::string SysAsset::BundleFilePath(const std::string& bundleName) {
  if (!IsPlainBundleName(bundleName)) {
    Log::Warn("Bundle name refused (not a plain file name):", bundleName);
    return {};
  }
  const std::string persistent = PathKit::persistentDataPath + "/AB/" + bundleName;
  std::error_code ec;
  // The error_code overload gives false instead of throwing, so an unreadable persistent file
  // falls through to the packaged path.
  if (!PathKit::persistentDataPath.empty() && std::filesystem::is_regular_file(persistent, ec)) return persistent;
  return platform::Application::packagedDataPath() + "/AB/" + bundleName;
}

platform::AssetBundle* SysAsset::LoadBundleFromFile(const std::string& bundleName) {
  const std::string file = BundleFilePath(bundleName);
  if (file.empty()) return nullptr;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;  // the caller warns "Bundle not found:"
  return platform::AssetBundle::LoadFromFile(file, ABPadding);
}

// Sets `remembered` to 0 when the file is opened directly. For a load taken over with a reference
// count of 2 it becomes 3, and the caller must add that to the new wrapper to cover the releases
// still to come.
platform::AssetBundle* SysAsset::OpenForSyncLoad(const std::string& bundleName, int32_t& remembered) {
  remembered = 0;
  auto it = name2req_.find(bundleName);
  if (it == name2req_.end()) return LoadBundleFromFile(bundleName);
  LoadBundleOperation* operation = it->second;
  name2req_.erase(it);
  platform::AssetBundle* opened = operation->assetBundle();  // finishes the open on the spot
  // Every asynchronous participant gives one reference back later: the joined waiters and the
  // routine that created the load.
  remembered = operation->reference + 1;
  operation->Dispose();
  return opened;
}

// Links a wrapper that is not ready to those of its dependencies that are already registered; it
// opens nothing itself.
void SysAsset::AttachOwnDependencies(AssetBundleWrapper* wrapper) {
  if (wrapper->ready()) return;
  PooledBundleList own;
  for (const std::string& name : GetAllDependencies(wrapper->name()))
    if (AssetBundleWrapper* registered = FindBundle(name)) own->push_back(registered);
  wrapper->AddDependencies(*own);
}

// A registered wrapper that is not ready is not opened again: its dependencies are collected and
// attached, and the same wrapper is returned.
AssetBundleWrapper* SysAsset::LoadBundle(const std::string& bundleName) {
  AssetBundleWrapper* existing = FindBundle(bundleName);
  if (existing && existing->ready()) return existing;

  const std::vector<std::string> deps = GetAllDependencies(bundleName);
  PooledBundleList collected;
  for (const std::string& d : deps) {
    if (AssetBundleWrapper* registered = FindBundle(d)) {
      collected->push_back(registered);
      continue;
    }
    int32_t remembered = 0;
    platform::AssetBundle* opened = OpenForSyncLoad(d, remembered);
    // Stopping early leaves the list short, which the size check below detects: if the second of
    // three fails, 1 < 3 and the load returns null. Dependencies opened before that stay
    // registered.
    if (!opened) break;
    AssetBundleWrapper* wrapper = CreateBundle(d, opened);
    wrapper->AddReference(remembered);
    AddBundle(wrapper);
    collected->push_back(wrapper);
  }
  if (collected->size() < deps.size()) {
    Log::Warn("Dependencies not found:", bundleName);
    return nullptr;
  }
  if (existing) {
    existing->AddDependencies(*collected);
    return existing;
  }
  int32_t remembered = 0;
  platform::AssetBundle* opened = OpenForSyncLoad(bundleName, remembered);
  if (!opened) {
    Log::Warn("Bundle not found:", bundleName);
    return nullptr;
  }
  // Done after the loop because a dependency may need one that comes later in the list; by now all
  // of them are registered.
  for (AssetBundleWrapper* dependency : *collected) AttachOwnDependencies(dependency);
  AssetBundleWrapper* bundle = CreateBundle(bundleName, opened);
  bundle->AddReference(remembered);
  AddBundle(bundle);
  bundle->AddDependencies(*collected);
  return bundle;
}

AssetWrapper* SysAsset::LoadResource(const std::string& path, const platform::Type* type) {
  // Packaged resources are addressed without their extension.
  std::string resource = path;
  // The dot counts only in the last path segment: "UI/Icon.png" becomes "UI/Icon", while
  // "UI.v2/Icon" stays whole.
  if (const size_t dot = resource.rfind('.'); dot != std::string::npos && resource.find('/', dot) == std::string::npos)
    resource.erase(dot);
  platform::Object* asset = platform::Resources::Load(resource, type);
  return asset ? AssetWrapper::Get(nullptr, asset) : nullptr;
}

AssetWrapper* SysAsset::LoadAsset(const std::string& path, const platform::Type* type) {
  if (path.empty()) {
    Log::Warn("Invalid asset path " + path);
    return nullptr;
  }
  // Repeated loads skip the path hash: the path's ready bundle is remembered until it is removed.
  AssetBundleWrapper* bundle = nullptr;
  if (auto known = path2bundle_.find(path); known != path2bundle_.end()) {
    bundle = known->second;
  } else {
    bundle = LoadBundle(ToBundleName(path));
    if (!bundle) return nullptr;
    // Only successful lookups are remembered, so a path whose bundle failed to load is tried again
    // next time.
    path2bundle_.emplace(path, bundle);
  }
  // A scene bundle has no asset object to hand out, so the wrapper carries the bundle alone.
  if (bundle->isStreamedSceneAssetBundle()) return AssetWrapper::Get(bundle, nullptr);
  if (AssetWrapper* wrapper = bundle->LoadAsset(path, type)) return wrapper;
  Log::Warn(fmt::format("Asset not found: [{0}] {1}", path, type ? type->Name() : std::string("Object")));
  Log::Warn("Asset not found:", path);
  return nullptr;
}

void SysAsset::UnloadUnusedBundles() {
  if (!platform::Application::isPlaying()) return;
  // Removing a bundle can leave its dependencies unused, and the second pass picks those up.
  // Candidates are gathered first because RemoveBundle erases from the map being iterated.
  for (int pass = 0; pass < 2; ++pass) {
    PooledBundleList unusedBundles;
    for (auto& [name, bundle] : name2bundle_)
      if (bundle->unused()) unusedBundles->push_back(bundle);
    for (AssetBundleWrapper* bundle : *unusedBundles) RemoveBundle(bundle);
  }
}

// Walks on from `poll_` and removes at most one bundle per call. After a removal `poll_` stays
// put, since another bundle may now occupy that index; a walk that reaches the end restarts at 0
// on the next call.
void SysAsset::ExpiryScan() {
  if (poll_ >= bundles_.Count()) poll_ = 0;
  const float now = platform::Time::realtimeSinceStartup();
  while (poll_ < bundles_.Count()) {
    AssetBundleWrapper* bundle = bundles_[poll_];
    // With `expire` at 10 and an unused time of 100, the bundle goes once the clock is past 110,
    // provided nothing references or uses it.
    if (bundle->reference() <= 0 && bundle->unused() && now > bundle->unusedTime() + expire) {
      RemoveBundle(bundle);
      return;
    }
    ++poll_;
  }
}

void SysAsset::LoadManifest(std::function<void(bool)> callback) {
  // The old record goes at once: no stale manifest answers dependency questions meanwhile.
  if (platform::AssetBundleManifest* old = manifest_.get()) platform::Object::DestroyImmediate(old);
  manifest_ = nullptr;
  hash2name_.clear();
  path2bundle_.clear();
  // A manifest bundle that only the old record kept is closed, so the file is read anew.
  if (AssetBundleWrapper* stale = FindBundle(std::string(ABManifest)); stale && stale->unused()) RemoveBundle(stale);
  StartCoroutine(LoadManifestRoutine(std::move(callback)));
}

platform::Routine SysAsset::LoadManifestRoutine(std::function<void(bool)> callback) {
  const std::string name(ABManifest);
  co_await LoadBundleAsync(name, LoaderPriority::High);
  bool loaded = false;
  // Looked up only after the wait, as the registry may have changed meanwhile. A missing bundle,
  // record or clone leaves `loaded` false, and the callback is told so.
  if (AssetBundleWrapper* bundle = FindBundle(name)) {
    AssetWrapper* record = bundle->LoadAsset(std::string(platform::ManifestAssetName),
                                             platform::TypeRegistry::Instance().Find<platform::AssetBundleManifest>());
    platform::AssetBundleManifest* clone = record ? record->Clone<platform::AssetBundleManifest>("") : nullptr;
    if (clone) {
      manifest_ = clone;
      // Loads made while the routine waited may have remembered paths under the fallback hash
      // names, so the earlier clearing is not enough.
      path2bundle_.clear();  // names may map elsewhere now
      for (const std::string& n : clone->GetAllAssetBundles()) {
        if (!IsPlainBundleName(n)) {
          Log::Warn("Bundle name refused (not a plain file name):", n);
          continue;
        }
        const size_t i = n.find('_');
        // Maps the bare hash to the full name: "3f2a_ui.ab" is stored under "3f2a.ab", the form
        // ComputePathHash yields. A name without an underscore, or starting with one, is its own
        // key.
        const std::string key = i != std::string::npos && i >= 1 ? n.substr(0, i) + std::string(ABExt) : n;
        hash2name_[key] = n;
      }
      loaded = true;
    }
  }
  // An exception from the callback is logged here, so it does not escape into the routine.
  try {
    if (callback) callback(loaded);
  } catch (...) {
    platform::Debug::LogException(std::current_exception());
  }
}

void SysAsset::Update() { FrameUpdate(); }

void SysAsset::FrameUpdate() {
  QueueStep();
  ExpiryScan();
}

}  // namespace crisp
