/*
 * Turns a resource path into a live engine object, reading files only when the cache has no living
 * object for that path. Load checks the path, consults the cache, and otherwise has LoadFromFiles
 * try the extensions in a fixed order and build the object. The cache holds weak references, so an
 * object destroyed elsewhere is read again on the next request. Reading a document can re-enter
 * Load through its asset references, and the set of paths in progress keeps that from looping.
 */
#include "platform/assets/Resources.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/ContentPath.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/serialize/JsonDocument.h"

namespace crisp::platform {

namespace {

struct Cache {
  std::unordered_map<std::string, WeakRef<Object>> byPath;
  std::unordered_set<std::string> loading;  // documents being read (their "$asset"s may ask again)
  std::string rootOverride;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// An empty file succeeds with empty bytes; when the file cannot be opened, out is left untouched.
bool ReadFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  out = buffer.str();
  return true;
}

std::string LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The first extension that can be read decides the result: a broken .json or .png is logged and
// gives null, without falling through to a later extension.
Object* LoadFromFiles(const std::string& path) {
  const std::string base = Resources::root() + "/" + path;
  std::string bytes;
  if (ReadFile(base + ".json", bytes)) {
    std::string error;
    std::optional<nlohmann::json> document = ParseJson(bytes, &error);
    Object* result = nullptr;
    if (document) {
      result = ObjectDocument::IsSettingsAsset(*document) ? ObjectDocument::ReadSettingsAsset(*document, &error)
                                                          : ObjectDocument::ReadTemplate(*document, &error);
    }
    if (!result) Debug::LogError("Resources: '" + path + "' could not be loaded: " + error);
    return result;
  }
  for (const char* extension : {".txt", ".bytes"}) {
    if (ReadFile(base + extension, bytes)) return Object::Adopt(std::make_unique<TextAsset>(std::move(bytes), LastSegment(path)));
  }
  for (const char* extension : {".png", ".jpg"}) {
    if (!ReadFile(base + extension, bytes)) continue;
    std::string error;
    std::optional<PreparedAsset> prepared = PrepareAsset(path + extension, std::move(bytes), &error);
    Object* texture = prepared ? MaterializeAsset(*prepared, nullptr, &error) : nullptr;
    if (!texture) Debug::LogError("Resources: '" + path + "' could not be loaded: " + error);
    return texture;
  }
  return nullptr;
}

bool IsOfType(Object* object, const Type* type) {
  if (!type) return true;
  const ObjectRef ref(object);
  return ref.type && ref.type->IsSameOrSubclassOf(*type);
}

}  // namespace

std::string Resources::root() {
  const Cache& cache = TheCache();
  return cache.rootOverride.empty() ? Application::packagedDataPath() + "/Resources" : cache.rootOverride;
}

void Resources::OverrideRoot(std::string directory) { TheCache().rootOverride = std::move(directory); }

Object* Resources::Load(std::string_view path, const Type* type) {
  if (!Engine::Current()) return nullptr;
  if (!IsSafeContentPath(path)) {
    Debug::LogError("Resources: '" + std::string(path) + "' is not a path inside the resources folder");
    return nullptr;
  }
  Cache& cache = TheCache();
  const std::string key(path);
  Object* object = nullptr;
  // A WeakRef whose object was destroyed yields null here, so the stale entry leads to a fresh
  // read and is overwritten below.
  if (auto it = cache.byPath.find(key); it != cache.byPath.end()) object = it->second.get();
  if (!object) {
    // If A refers to B and B back to A, the second Load of A finds its key already in the set and
    // returns null instead of recursing without end.
    if (!cache.loading.insert(key).second) {
      Debug::LogError("Resources: '" + key + "' refers to itself through its asset references");
      return nullptr;
    }
    object = LoadFromFiles(key);
    cache.loading.erase(key);
    if (!object) return nullptr;
    // Only successes are stored, so a failed path is tried again next time. The map is indexed
    // anew because nested loads may have changed it since the lookup.
    cache.byPath[key] = object;
  }
  // On a type mismatch the object stays cached for a later request that fits it.
  return IsOfType(object, type) ? object : nullptr;
}

void Resources::UnloadAsset(Object* asset) {
  if (!asset) return;
  Cache& cache = TheCache();
  for (auto it = cache.byPath.begin(); it != cache.byPath.end(); ++it) {
    if (it->second.get() != asset) continue;
    // The entry goes before the object does, and the loop must end here because erase invalidates
    // the iterator.
    cache.byPath.erase(it);
    Object::DestroyImmediate(asset);
    return;
  }
}

std::string Resources::PathOf(const Object* asset) {
  if (!asset) return {};
  for (const auto& [path, ref] : TheCache().byPath)
    if (ref.get() == asset) return path;
  return {};
}

}  // namespace crisp::platform
