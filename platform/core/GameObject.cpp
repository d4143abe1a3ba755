/*
 * Builds, searches and tears down scene objects. Creation goes through CreateIn, which wires the
 * transform and the scene before asking Lifecycle whether the object is live; Create and
 * CreateTemplate differ in the scene they pass. Adding a component by run-time type ends in the
 * unique_ptr overload, so both ways attach first and run hooks after. Active-state changes and
 * DestroyNow are handed to Lifecycle, while the destructor frees children and components. The
 * static searches walk the loaded roots with a callback that returns true to go on and false to
 * stop.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"
#include "platform/log/Debug.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Type.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
  // Children first: their transforms point at ours.
  if (transform_) {
    // The list is swapped out and each child unlinked before its delete, so the loop walks a
    // vector that no longer hangs off the transform being torn down. Each child's destructor
    // repeats this for its own children.
    std::vector<Transform*> children;
    children.swap(transform_->children_);
    for (Transform* child : children) {
      child->parent_ = nullptr;
      delete child->gameObject();
    }
  }
  // Components in reverse order of addition, the Transform last.
  while (!components_.empty()) components_.pop_back();
}

// The scene must not be null. A fresh root has no parent and starts with its own flag on, so it
// can be marked active in the hierarchy outright. The live flag comes last because Lifecycle is
// given the object with its scene already set.
GameObject* GameObject::CreateIn(Scene* scene, std::string name) {
  auto* go = new GameObject(std::move(name));
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform->gameObject_ = go;
  go->transform_ = transform.get();
  // The transform has to be the first entry: the hierarchy copier walks components from index 1,
  // and the destructor, popping from the back, frees it last.
  go->components_.push_back(std::move(transform));
  go->scene_ = scene;
  scene->roots_.push_back(go);
  go->activeInHierarchy_ = true;
  go->live_ = Lifecycle::Live(go);
  return go;
}

GameObject* GameObject::Create(std::string name) {
  Engine* engine = Engine::Current();
  Expect(engine != nullptr, "GameObject::Create needs an engine");
  return CreateIn(engine->activeScene(), std::move(name));
}

GameObject* GameObject::CreateTemplate(std::string name) {
  Engine* engine = Engine::Current();
  Expect(engine != nullptr, "GameObject::CreateTemplate needs an engine");
  return CreateIn(engine->templateScene(), std::move(name));
}

bool GameObject::isTemplate() const { return scene_ && !scene_->runsLifecycle(); }

// Compares the object's own flag, not the state in the hierarchy. Once destruction has begun the
// flag is still stored, but no refresh follows.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!destroying_) Lifecycle::Refresh(this);
}

void GameObject::SetLayer(int layer) {
  Expect(layer >= 0 && layer < kLayerCount, "a layer is 0 to 31");
  layer_ = layer;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Engine::BusyScope busy;  // the returned pointer stays readable even if Awake destroyed it
  Expect(component != nullptr, "AddComponent of a null component");
  Expect(dynamic_cast<Transform*>(component.get()) == nullptr, "a scene object has exactly one transform");
  Component* raw = component.get();
  raw->gameObject_ = this;
  // The owner and the list entry are set before OnAttached and the hooks, so code running there
  // can already reach the object and find the component on it.
  components_.push_back(std::move(component));
  raw->OnAttached();
  Lifecycle::ComponentAdded(raw);
  return raw;
}

// A component that is not in the list is ignored. Release may postpone the delete to the end of
// the frame, which lets a component be removed while its own code is running.
void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
  if (it == components_.end()) return;
  // Take it out before deleting so that its destructor sees a consistent object.
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  Engine::Release(std::move(owned));
}

Component* GameObject::AddComponent(const Type& type) {
  const Type* const componentType = TypeRegistry::Instance().Find<Component>();
  if (!componentType || !componentType->IsAssignableFrom(type) || !type.CanCreate()) {
    Debug::LogError("AddComponent: '" + type.Name() + "' is not a component type that can be created", this);
    return nullptr;
  }
  // Tested here, before anything is created, so that a type derived from Transform gives a log
  // entry and null instead of reaching the Expect in the other overload.
  const Type* const transformType = TypeRegistry::Instance().Find<Transform>();
  if (transformType && transformType->IsAssignableFrom(type)) {
    Debug::LogError("AddComponent: a scene object has exactly one transform", this);
    return nullptr;
  }
  std::unique_ptr<Component> made = type.CreateAs<Component>();
  if (!made) {
    Debug::LogError("AddComponent: '" + type.Name() + "' could not be created", this);
    return nullptr;
  }
  return AddComponent(std::move(made));
}

Component* GameObject::GetComponent(const Type& type) const {
  for (const auto& c : components_) {
    const ObjectRef ref(c.get());
    if (ref.type && ref.type->IsSameOrSubclassOf(type)) return c.get();
  }
  return nullptr;
}

void GameObject::SendMessage(std::string_view methodName, const Value& argument) {
  const bool hasArgument = argument.has_value();
  // Components added or removed by a called method: read by index, and by handle.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const ObjectRef ref(c);
    if (!ref) continue;
    const Args args = hasArgument ? Args(&argument, 1) : Args();
    // Keeps the component's memory through the catch block: the called method may destroy its own
    // component, and the handler still passes it to the log.
    Engine::BusyScope busy;
    const BoundMethod* method = ref.type->ResolveMethod(methodName, BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic, args);
    if (!method) continue;
    try {
      method->Invoke(ref.object, args);
    } catch (...) {
      Debug::LogException(std::current_exception(), c);
    }
  }
}

void GameObject::DestroyNow() { Lifecycle::DestroyHierarchy(this); }

namespace {

// Depth first, with an object tested before its children, so a match deep under the first child
// wins over the second child itself. An inactive object ends the search of its whole branch, since
// nothing below it can be active in the hierarchy.
GameObject* FindActiveByName(Transform* t, std::string_view name) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (Transform* child : t->children())
    if (GameObject* found = FindActiveByName(child, name)) return found;
  return nullptr;
}

}  // namespace

GameObject* GameObject::FindRoot(std::string_view name, bool includeInactive) {
  GameObject* result = nullptr;
  Scene::ForEachLoadedRoot([&](GameObject* root) {
    if (root->name() == name && (includeInactive || root->activeSelf())) result = root;
    return result == nullptr;
  });
  return result;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  GameObject* result = nullptr;
  if (isPath) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // "/Canvas/Panel/Title" gives the root "Canvas" and the rest "Panel/Title". The npos test
    // matters: npos + 1 wraps to 0, so "Canvas" alone would otherwise be searched for beneath
    // itself.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    Scene::ForEachLoadedRoot([&](GameObject* root) {
      // Roots may share a name, so when one lacks the path, or the object found there is inactive,
      // the search moves on to the next.
      if (!root->activeInHierarchy() || root->name() != rootName) return true;
      Transform* t = root->transform()->Find(rest);
      if (t && t->gameObject()->activeInHierarchy()) result = t->gameObject();
      return result == nullptr;
    });
    return result;
  }
  Scene::ForEachLoadedRoot([&](GameObject* root) {
    result = FindActiveByName(root->transform(), nameOrPath);
    return result == nullptr;
  });
  return result;
}

}  // namespace crisp::platform
