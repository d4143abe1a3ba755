/*
 * Runs a scene load in two stages: LoadScene asks SysAsset for the bundle, then LoadSceneRoutine
 * opens the scene in it and answers the caller. The bundle is held by a plain Retain while the
 * scene loads and by a hidden owner object afterwards. Mode 0 destroys the earlier owners at the
 * start of the request, even if the load then fails.
 */
#include "Library/Core/SysScene.h"

#include "Library/Core/Log.h"
#include "Library/Core/SysAsset.h"
#include "platform/core/GameObject.h"

namespace crisp {

namespace {

void Answer(const std::function<void(bool)>& callback, bool outcome) {
  if (!callback) return;
  try {
    callback(outcome);
  } catch (...) {
    platform::Debug::LogException(std::current_exception());
  }
}

// Only the last extension is cut: "Maps/Town.v2.scene" gives "Town.v2", and a name without a dot
// is kept whole.
std::string SceneName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

void SysScene::LoadScene(const std::string& path, std::function<void(bool)> callback, int mode) {
  if (mode == 0) {
    for (auto& owner : weakReferences)
      if (platform::GameObject* object = owner.get()) platform::Object::DestroyImmediate(object);
    weakReferences.clear();
  }
  // An empty path is answered at once rather than never (the loader refuses it without a callback).
  if (path.empty()) {
    Log::Warn("LoadAssetAsync invalid path");
    Answer(callback, false);
    return;
  }
  platform::WeakRef<SysScene> self = this;
  SysAsset::Instance()->LoadAssetAsync(
      path,
      [self, path, callback, mode](const AssetLoadResult& result) {
        SysScene* scene = self.get();
        if (!result.bundle || !scene) {
          Answer(callback, false);
          return;
        }
        // Balanced by the Release on either path of LoadSceneRoutine, so the bundle stays held
        // while the routine is suspended.
        result.bundle->Retain();
        scene->StartCoroutine(scene->LoadSceneRoutine(path, result.bundle, callback, mode));
      },
      nullptr, LoaderPriority::Normal);
}

// The parameters are taken by value because the coroutine goes on after the lambda that started it
// has returned.
platform::Routine SysScene::LoadSceneRoutine(std::string path, AssetBundleWrapper* bundle,
                                             std::function<void(bool)> callback, int mode) {
  const std::string name = SceneName(path);
  platform::AssetBundle* opened = bundle->assetBundle();
  const bool holdsScene = opened && opened->isStreamedSceneAssetBundle() && !opened->SceneDocument(name).empty();
  if (!holdsScene) {
    // Not a scene this bundle holds: nothing to keep it for.
    bundle->Release();
    Log::Warn("Scene not found in its bundle:", path);
    Answer(callback, false);
    co_return;
  }
  co_await platform::SceneManager::LoadSceneAsync(name, platform::LoadSceneMode(mode));
  bundle->Release();
  platform::GameObject* owner = platform::GameObject::Create(path);
  owner->SetHideFlags(platform::HideFlags(OwnerHideFlags));
  platform::Object::DontDestroyOnLoad(owner);
  bundle->Retain(owner);
  weakReferences.emplace_back(owner);
  // Must follow the Retain for the owner, or the new scene's own bundle would count as unused
  // here.
  SysAsset::Instance()->UnloadUnusedBundles();
  Answer(callback, true);
}

}  // namespace crisp
