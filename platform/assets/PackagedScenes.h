// Scenes shipped with the application: "<packaged data dir>/Scenes/<name>.json", scene documents
// as ObjectDocument.h describes. The engine installs this provider when it starts.
#pragma once

#include <string>

#include "platform/core/SceneManager.h"

namespace crisp::platform {

class PackagedScenes final : public SceneProvider {
 public:
  // "<packaged data dir>/Scenes" unless given.
  explicit PackagedScenes(std::string directory = {});
  bool Contains(std::string_view sceneName) const override;
  void Populate(std::string_view sceneName, Scene& scene) override;

 private:
  std::string File(std::string_view sceneName) const;
  std::string directory_;
};

}  // namespace crisp::platform
