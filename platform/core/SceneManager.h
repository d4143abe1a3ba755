// The loaded scenes, the active scene (where new roots go) and scene loading by name.
//
// Scene contents come from scene providers (the asset layer installs the packaged scenes and, later,
// scene bundles). Single mode unloads every loaded scene except the persistent one, then loads;
// additive mode adds the scene. Main thread only; an engine must exist.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"

namespace crisp::platform {

class AsyncOperation;
class Engine;
class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// Fills a new scene with the content stored under a scene name.
class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual bool Contains(std::string_view sceneName) const = 0;
  // Creates the scene's roots (they land in `scene`, which is active meanwhile). A failure part
  // way is logged by the provider; what was built stays.
  virtual void Populate(std::string_view sceneName, Scene& scene) = 0;
};

class SceneManager {
 public:
  SceneManager() = delete;

  static Scene* GetActiveScene();
  // Refused (false) for the persistent scene and for scenes that are not loaded.
  static bool SetActiveScene(Scene* scene);
  // Loaded scenes, the persistent scene not counted.
  static int sceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(std::string_view name);
  static Scene* persistentScene();

  // Moves a root object (with its hierarchy) to another scene; its hooks run when that changes
  // whether it is live. Refused with an error for objects that are not roots.
  static bool MoveGameObjectToScene(GameObject* root, Scene* scene);

  // A new empty scene, loaded additively.
  static Scene* CreateScene(std::string name);
  // Destroys the scene's objects and drops it. The last regular scene cannot be unloaded.
  static bool UnloadScene(Scene* scene);

  // Loads at once; null (and an error in the log) when no provider knows the name. Called from a
  // hook while a scene is being loaded, the load is queued for the next frame and null returned.
  static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at the start of the next frame; the operation is done after that. An unknown name
  // logs an error and still completes the operation.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);

  // Providers are asked newest first.
  static void AddProvider(std::shared_ptr<SceneProvider> provider);
  static void RemoveProvider(const std::shared_ptr<SceneProvider>& provider);

 private:
  friend class Engine;
  static void RunPendingLoads(Engine& engine);
};

}  // namespace crisp::platform
