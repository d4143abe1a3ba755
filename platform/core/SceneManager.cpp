/*
 * Keeps the engine's list of loaded scenes and its active scene, and fills new scenes through
 * providers. The state lives in the engine, so calls fetch the current engine first. A direct load
 * picks a provider, makes the new scene active and lets the provider populate it; a queued load
 * waits in the engine until RunPendingLoads passes it to the same LoadScene. While a scene is
 * being populated, a flag turns direct loads into queued ones.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/log/Debug.h"
#include "platform/routine/AsyncOperation.h"

namespace crisp::platform {

namespace {

Engine& TheEngine() {
  Engine* engine = Engine::Current();
  Expect(engine != nullptr, "SceneManager needs an engine");
  return *engine;
}

// Completed by the engine once the load ran.
class SceneLoadOperation final : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};

}  // namespace

Scene* SceneManager::GetActiveScene() { return TheEngine().activeScene(); }

// Compares addresses without reading through the argument, so null or a pointer to an unloaded
// scene is simply not found and gives false.
bool SceneManager::SetActiveScene(Scene* scene) {
  Engine& engine = TheEngine();
  auto& scenes = engine.scenes_;
  auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == scene; });
  if (it == scenes.end()) return false;
  engine.active_ = scene;
  return true;
}

int SceneManager::sceneCount() { return int(TheEngine().loadedScenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
  const auto& scenes = TheEngine().loadedScenes();
  return index >= 0 && size_t(index) < scenes.size() ? scenes[size_t(index)].get() : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (const auto& scene : TheEngine().loadedScenes())
    if (scene->name() == name) return scene.get();
  return nullptr;
}

Scene* SceneManager::persistentScene() { return TheEngine().persistentScene(); }

bool SceneManager::MoveGameObjectToScene(GameObject* root, Scene* scene) {
  if (!root || !scene || !root->alive()) return false;
  if (root->transform()->parent()) {
    Debug::LogError("MoveGameObjectToScene: '" + root->name() + "' is not a root object", root);
    return false;
  }
  if (root->scene() == scene) return true;
  // Detach has to come before the scene pointers change, because it looks for the root in the list
  // of the scene the object still names. AttachTo below then appends to the list of the new scene.
  root->transform_->Detach();
  // An explicit stack reaches every descendant, since each object holds its own scene pointer and
  // must agree with its root.
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->scene_ = scene;
    stack.insert(stack.end(), t->children().begin(), t->children().end());
  }
  root->transform_->AttachTo(nullptr, -1);
  Lifecycle::Refresh(root);
  return true;
}

Scene* SceneManager::CreateScene(std::string name) {
  Engine& engine = TheEngine();
  engine.scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), "", engine.nextSceneHandle_++, Scene::Kind::Regular)));
  return engine.scenes_.back().get();
}

// Returns false for a scene that is not in the list, and for the last one left, so the active
// scene always has a replacement here.
bool SceneManager::UnloadScene(Scene* scene) {
  Engine& engine = TheEngine();
  auto& scenes = engine.scenes_;
  auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == scene; });
  if (it == scenes.end() || scenes.size() == 1) return false;
  // Ownership leaves the list before anything is destroyed. Hooks that run during the teardown
  // therefore no longer find this scene among the loaded ones, and the active scene is already
  // another one. The Scene itself is freed when this function returns.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes.erase(it);
  if (engine.active_ == scene) engine.active_ = scenes.front().get();
  owned->loaded_ = false;
  owned->DestroyAllRoots();
  return true;
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Engine& engine = TheEngine();
  if (engine.loadingScene_) {
    // A hook of the scene being built asks for another one: that load waits for the next frame,
    // so the scene under construction is never torn down beneath its own loader.
    LoadSceneAsync(std::string(name), mode);
    return nullptr;
  }
  std::shared_ptr<SceneProvider> provider;
  // Walks backwards and stops at the first match, so a provider added later overrides an earlier
  // one that knows the same name.
  for (auto it = engine.sceneProviders_.rbegin(); it != engine.sceneProviders_.rend() && !provider; ++it)
    if ((*it)->Contains(name)) provider = *it;
  if (!provider) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name is available");
    return nullptr;
  }
  Scene* previousActive = engine.active_;
  auto created = std::unique_ptr<Scene>(new Scene(std::string(name), "", engine.nextSceneHandle_++, Scene::Kind::Regular));
  Scene* scene = created.get();
  if (mode == LoadSceneMode::Single) {
    // The old scenes go before the new one fills, so its hooks never meet their objects. Objects
    // made by their OnDestroy hooks land in the new scene.
    auto old = std::move(engine.scenes_);
    engine.scenes_.clear();
    engine.scenes_.push_back(std::move(created));
    engine.active_ = scene;
    // The previously active scene is freed with the old list at the end of this block, so the
    // pointer must not survive it.
    previousActive = nullptr;
    for (auto& s : old) {
      s->loaded_ = false;
      s->DestroyAllRoots();
    }
  } else {
    engine.scenes_.push_back(std::move(created));
  }
  engine.active_ = scene;  // roots made while populating land in the new scene
  engine.loadingScene_ = true;
  provider->Populate(name, *scene);
  engine.loadingScene_ = false;
  // An additive load borrows the active role only while it populates, then hands it back. With
  // Single, or when nothing was active before, the new scene stays active.
  if (mode == LoadSceneMode::Additive && previousActive) engine.active_ = previousActive;
  return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  Engine& engine = TheEngine();
  auto operation = std::make_shared<SceneLoadOperation>();
  engine.pendingLoads_.push_back({std::move(name), int(mode), operation});
  return operation;
}

// A null provider is ignored. Adding the same one twice keeps two entries, and RemoveProvider
// drops both.
void SceneManager::AddProvider(std::shared_ptr<SceneProvider> provider) {
  if (provider) TheEngine().sceneProviders_.push_back(std::move(provider));
}

void SceneManager::RemoveProvider(const std::shared_ptr<SceneProvider>& provider) {
  auto& list = TheEngine().sceneProviders_;
  list.erase(std::remove(list.begin(), list.end(), provider), list.end());
}

void SceneManager::RunPendingLoads(Engine& engine) {
  // The queue is taken out before it runs, so a load requested by a hook meanwhile goes into the
  // emptied queue and waits for the next call instead of changing the list being walked.
  auto pending = std::move(engine.pendingLoads_);
  engine.pendingLoads_.clear();
  for (auto& load : pending) {
    LoadScene(load.name, LoadSceneMode(load.mode));
    // Runs whatever LoadScene returned, so waiting code is released even when the name was
    // unknown. The cast relies on LoadSceneAsync having queued a SceneLoadOperation.
    static_cast<SceneLoadOperation*>(load.operation.get())->Finish();
  }
}

}  // namespace crisp::platform
