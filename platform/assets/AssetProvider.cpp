/*
 * Keeps one process-wide list of asset providers and asks the last added first on a load, with
 * Resources as the fallback for loads and path lookups alike.
 */
#include "platform/assets/AssetProvider.h"

#include <algorithm>
#include <vector>

#include "platform/assets/Resources.h"

namespace crisp::platform {

namespace {
// Built on first use, so it is ready even when a provider is added during static initialisation.
std::vector<std::shared_ptr<AssetProvider>>& Providers() {
  static std::vector<std::shared_ptr<AssetProvider>> providers;
  return providers;
}
}  // namespace

void AssetDatabase::AddProvider(std::shared_ptr<AssetProvider> provider) {
  // Null is dropped here, so the loops below can dereference each entry unchecked.
  if (provider) Providers().push_back(std::move(provider));
}

void AssetDatabase::RemoveProvider(const std::shared_ptr<AssetProvider>& provider) {
  auto& list = Providers();
  list.erase(std::remove(list.begin(), list.end(), provider), list.end());
}

Object* AssetDatabase::Load(std::string_view path, const Type* type) {
  // Copied: a provider may add or remove providers while loading.
  const auto providers = Providers();
  for (auto it = providers.rbegin(); it != providers.rend(); ++it)
    if (Object* found = (*it)->Load(path, type)) return found;
  return Resources::Load(path, type);
}

std::string AssetDatabase::PathOf(const Object* asset) {
  for (const auto& provider : Providers()) {
    std::string path = provider->PathOf(asset);
    if (!path.empty()) return path;
  }
  return Resources::PathOf(asset);
}

}  // namespace crisp::platform
