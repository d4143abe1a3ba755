/*
 * Looks up, walks and destroys root objects. Teardown takes roots from the back and relies on each
 * destruction removing its entry from the list, or the loop would not end.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace crisp::platform {

Scene::Scene(std::string name, std::string path, int handle, Kind kind)
    : name_(std::move(name)), path_(std::move(path)), handle_(handle), kind_(kind) {}

Scene::~Scene() { DestroyAllRoots(); }

void Scene::DestroyAllRoots() {
  // Roots created by OnDestroy hooks meanwhile are destroyed as well.
  while (!roots_.empty()) Object::DestroyImmediate(roots_.back());
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (GameObject* root : roots_)
    if (root->name() == name) return root;
  return nullptr;
}

void Scene::ForEachLoadedRoot(const std::function<bool(GameObject*)>& visit) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  // Roots are indexed afresh at each step, so a visit may append roots to the scene being walked;
  // they are visited too.
  for (const auto& scene : engine->loadedScenes())
    for (size_t i = 0; i < scene->roots_.size(); ++i)
      if (!visit(scene->roots_[i])) return;
  Scene* persistent = engine->persistentScene();
  for (size_t i = 0; i < persistent->roots_.size(); ++i)
    if (!visit(persistent->roots_[i])) return;
}

}  // namespace crisp::platform
