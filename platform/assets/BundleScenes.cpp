/*
 * Serves the scenes of a bundle by fetching a scene's JSON text from it and handing that to
 * ObjectDocument; once the bundle is gone, no scene is found.
 */
#include "platform/assets/BundleScenes.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

bool BundleSceneProvider::Contains(std::string_view sceneName) const {
  AssetBundle* bundle = bundle_.get();
  return bundle && !bundle->SceneDocument(sceneName).empty();
}

void BundleSceneProvider::Populate(std::string_view sceneName, Scene& scene) {
  AssetBundle* bundle = bundle_.get();
  if (!bundle) return;
  // With exceptions turned off, bad JSON gives a discarded value, which must be tested before use.
  const nlohmann::json document = nlohmann::json::parse(bundle->SceneDocument(sceneName), nullptr, false);
  std::string error = "not valid JSON";
  if (document.is_discarded() || !ObjectDocument::ReadScene(document, scene, &error))
    Debug::LogError("Scene '" + std::string(sceneName) + "' of " + bundle->file() + " could not be read: " + error);
}

}  // namespace crisp::platform
