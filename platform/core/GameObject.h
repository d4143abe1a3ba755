// A scene object: name, active flag, layer, an ordered list of components (the Transform first)
// and, through its Transform, ordered children.
//
// Ownership: a root belongs to its scene, a child to its parent; components belong to the object.
// Pointers returned by the searches stay valid until the object they point at is destroyed.
// Main thread only. Adding components, changing the active flag and destroying objects (also the
// one whose hook is running) from inside a lifecycle hook are allowed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Value.h"

namespace crisp::platform {

class Scene;
class RectTransform;
class Type;

class GameObject final : public Object {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kUILayer = 5;

  // A new root object in the active scene (an engine must exist). Valid until destroyed.
  static GameObject* Create(std::string name = "New Game Object");
  // A new root object together with one component of type T (whose Awake runs inside).
  template <class T>
  static T* CreateWith(std::string name) {
    return Create(std::move(name))->AddComponent<T>();
  }
  // A root outside the loaded scenes, for object templates: searches do not see it and no
  // lifecycle hook runs on it; Instantiate makes live copies.
  static GameObject* CreateTemplate(std::string name);

  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  // Part of an object template (outside the loaded scenes).
  bool isTemplate() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable (and first Awake) of the affected components inside the call.
  void SetActive(bool active);

  int layer() const { return layer_; }
  // 0 to 31; other values are a caller's bug.
  void SetLayer(int layer);

  // Adds a component made here; Awake/OnEnable run inside the call when the object is active.
  // Adding a RectTransform turns the Transform into one (same place in the hierarchy).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
      static_assert(sizeof...(Args) == 0, "transforms take no constructor arguments");
      return static_cast<T*>(PromoteTransform());
    } else {
      return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
  }
  // Adds a component made elsewhere (factories of the type registry). Returns it.
  Component* AddComponent(std::unique_ptr<Component> component);

  // The first component that is a T (derived kinds match); null when none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* found = GetComponent<T>()) return found;
    return AddComponent<T>();
  }
  // Appends every component that is a T, in order.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // This object first, then its descendants depth first (parent before children).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object first, then its ancestors. To skip the own object, start at the parent.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // By run-time type from the type registry (a module's types too). Null, with an error in the
  // log, when the type is not a component or has no factory.
  Component* AddComponent(const Type& type);
  // The first component whose registered type is `type` or derives from it; null when none.
  Component* GetComponent(const Type& type) const;

  // Calls the method `methodName` (any access level) with `argument` (none: no argument) on every
  // component that has one; components without it are skipped silently. A failure inside a
  // called method goes to the exception log and the remaining components still get the call.
  void SendMessage(std::string_view methodName, const Value& argument = Value{});

  int componentCount() const { return int(components_.size()); }
  Component* GetComponentAtIndex(int index) const { return components_.at(size_t(index)).get(); }

  // An object by name among the active objects of the loaded scenes (roots first, then depth
  // first), or by "root/child/grandchild" path when the text holds "/". Null when absent.
  static GameObject* Find(std::string_view nameOrPath);
  // A root object of the loaded scenes (persistent scene included) by exact name; null when absent.
  static GameObject* FindRoot(std::string_view name, bool includeInactive = false);

 protected:
  void DestroyNow() override;

 private:
  friend class Lifecycle;
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class MonoBehaviour;
  friend class HierarchyCloner;
  friend class SceneManager;

  explicit GameObject(std::string name);
  static GameObject* CreateIn(Scene* scene, std::string name);
  RectTransform* PromoteTransform();
  void RemoveComponent(Component* component);  // deletes it

  template <class T>
  static void CollectInChildren(const Transform* t, std::vector<T*>& out, bool includeInactive);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;  // hooks were delivered for the active state
  bool destroying_ = false;
};

// ---- template definitions that need the full GameObject ----

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : transform_->children())
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(const Transform* t, std::vector<T*>& out, bool includeInactive) {
  GameObject* go = t->gameObject();
  if (!includeInactive && !go->activeInHierarchy_) return;
  go->GetComponents(out);
  for (Transform* child : t->children()) CollectInChildren(child, out, includeInactive);
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren(transform_, out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (T* found = go->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  gameObject_->GetComponents(out);
}

}  // namespace crisp::platform

#include "platform/core/Scene.h"

namespace crisp::platform {

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  Scene::ForEachLoadedRoot([&](GameObject* root) {
    found = root->GetComponentInChildren<T>(includeInactive);
    return found == nullptr;
  });
  return found;
}

template <class T>
void Object::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  Scene::ForEachLoadedRoot([&](GameObject* root) {
    root->GetComponentsInChildren(out, includeInactive);
    return true;
  });
}

}  // namespace crisp::platform
