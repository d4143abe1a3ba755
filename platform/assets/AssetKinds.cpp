/*
 * Implements the small queries of the asset objects, on sprites and the bundle manifest, and
 * registers the asset types for reflection.
 */
#include "platform/assets/AssetKinds.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/RenderRegistration.h"

namespace crisp::platform {

// A missing or empty texture gives an empty rectangle, which avoids dividing by zero. On a 64 by
// 64 texture, (32, 0, 32, 16) gives (0.5, 0, 0.5, 0.25).
Rect Sprite::textureRect() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
  const float w = float(texture_->width()), h = float(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

// Returns the stored list as it is, without following dependencies further; if a name occurs
// twice, the first entry answers.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const BundleManifestEntry& e) { return e.name == bundleName; });
  return it == entries.end() ? std::vector<std::string>{} : it->dependencies;
}

void RegisterAssetTypes() {
  RegisterRenderTypes();  // textures and materials are the render pipeline's own
  Reflect<TextAsset>("TextAsset").Base<Object>();
  Reflect<Sprite>("Sprite").Base<Object>();
  Reflect<AudioClip>("AudioClip").Base<Object>();
  Reflect<SceneAsset>("SceneAsset").Base<Object>();
  Reflect<BundleManifestEntry>("BundleManifestEntry")
      .Field<&BundleManifestEntry::name>("name")
      .Field<&BundleManifestEntry::dependencies>("dependencies");
  Reflect<AssetBundleManifest>("AssetBundleManifest").Base<ScriptableObject>().Field<&AssetBundleManifest::entries>("entries");
}

}  // namespace crisp::platform
