/*
 * Finds a renderer's feature by name through a cached map. GetRendererFeature drops entries of
 * dead renderers, reads the feature list through reflection on the first request for a renderer,
 * and answers later requests from the map without noticing changes to the list.
 */
#include "CrispRP/ScriptableRendererExtension.h"

#include <any>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Type.h"

namespace crisp {

using namespace platform;

namespace {

struct Entry {
  WeakRef<Object> renderer;  // the key's object, to notice it went away
  // Empty when the list could not be read; that outcome is cached too, so the read is not tried
  // again.
  std::optional<std::unordered_map<std::string, WeakRef<ScriptableRendererFeature>>> features;
};

std::unordered_map<const Object*, Entry>& Maps() {
  static std::unordered_map<const Object*, Entry> maps;
  return maps;
}

std::optional<std::unordered_map<std::string, WeakRef<ScriptableRendererFeature>>> ReadFeatures(const Object* renderer) {
  const ObjectRef ref(const_cast<Object*>(renderer));
  if (!ref.type) return std::nullopt;
  const BoundField* property = ref.type->FindProperty("rendererFeatures", BindingFlags::Instance | BindingFlags::NonPublic);
  if (!property) return std::nullopt;
  const Value value = property->Get(ref.object);
  // The pointer form yields null on a type mismatch instead of throwing.
  const auto* list = std::any_cast<std::vector<ScriptableRendererFeature*>>(&value);
  if (!list) return std::nullopt;
  std::unordered_map<std::string, WeakRef<ScriptableRendererFeature>> byName;
  for (ScriptableRendererFeature* f : *list)
    if (f) byName[f->name()] = f;
  return byName;
}

}  // namespace

ScriptableRendererFeature* ScriptableRendererExtension::GetRendererFeature(const Object* renderer, std::string_view name) {
  if (!renderer || !renderer->alive()) return nullptr;
  auto& maps = Maps();
  // Must precede find(): a new renderer may get a destroyed one's address and would otherwise
  // inherit its map.
  std::erase_if(maps, [](const auto& kv) { return !kv.second.renderer; });
  auto it = maps.find(renderer);
  if (it == maps.end()) it = maps.emplace(renderer, Entry{const_cast<Object*>(renderer), ReadFeatures(renderer)}).first;
  if (!it->second.features) return nullptr;
  auto f = it->second.features->find(std::string(name));
  return f == it->second.features->end() ? nullptr : f->second.get();
}

}  // namespace crisp
