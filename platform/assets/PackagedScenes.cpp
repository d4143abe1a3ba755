/*
 * Finds a scene's JSON file by name and builds its objects into a scene the caller supplies; the
 * existence check and the read both go through File, so they agree on the path.
 */
#include "platform/assets/PackagedScenes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/assets/ContentPath.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/log/Debug.h"
#include "platform/serialize/JsonDocument.h"

namespace crisp::platform {

PackagedScenes::PackagedScenes(std::string directory) : directory_(std::move(directory)) {}

std::string PackagedScenes::File(std::string_view sceneName) const {
  // Without a directory of its own, the packaged data path is asked for on each call; "Main" then
  // gives Scenes/Main.json under it.
  const std::string dir = directory_.empty() ? Application::packagedDataPath() + "/Scenes" : directory_;
  return dir + "/" + std::string(sceneName) + ".json";
}

bool PackagedScenes::Contains(std::string_view sceneName) const {
  // A scene name is a file name: no folders.
  if (!IsSafeContentPath(sceneName) || sceneName.find('/') != std::string_view::npos) return false;
  std::error_code ec;
  // The error_code overload makes a filesystem failure count as absent instead of throwing.
  return std::filesystem::is_regular_file(File(sceneName), ec);
}

void PackagedScenes::Populate(std::string_view sceneName, Scene& scene) {
  std::ifstream in(File(sceneName), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<nlohmann::json> document = ParseJson(text.str(), &error);
  // ReadScene runs only on a parsed document, so error holds the reason from whichever step
  // failed.
  if (!document || !ObjectDocument::ReadScene(*document, scene, &error))
    Debug::LogError("Scene '" + std::string(sceneName) + "' could not be read: " + error);
}

}  // namespace crisp::platform
