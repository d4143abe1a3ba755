// SysScene: loads a scene from its scene bundle by asset path ("Assets/Content/Scenes/Battle.scene";
// the scene's name is the file name without extension), keeps the bundle alive with a hidden owner
// object per load, and then drops every bundle nothing uses any more. A single-mode load first
// destroys the owners of the scenes loaded before, so their bundles go after the new scene loaded.
//
// A service (MonoSingleton, a fresh hidden object). Main thread only; the callback is guarded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Library/Core/MonoSingleton.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WeakRef.h"
#include "platform/routine/Routine.h"

namespace crisp {

class AssetBundleWrapper;

class SysScene : public MonoSingleton<SysScene> {
 public:
  // Visibility flags of the owner objects: hidden everywhere, not saved.
  static constexpr uint32_t OwnerHideFlags = 61;

  // `callback(bool)` is called once with the outcome (it may be empty). `mode`: 0 single, 1 additive.
  void LoadScene(const std::string& path, std::function<void(bool)> callback, int mode = 0);

  std::vector<platform::WeakRef<platform::GameObject>> weakReferences;

 private:
  platform::Routine LoadSceneRoutine(std::string path, AssetBundleWrapper* bundle, std::function<void(bool)> callback,
                                     int mode);
};

}  // namespace crisp
