// Clones of scene objects, their hierarchies, and settings assets.
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectPointers.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptableObject.h"
#include "platform/log/Debug.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

namespace {

// A component whose fields are still to be copied. The clone was created from this same registered
// type, so one member list serves both sides.
struct PendingCopy {
  Object* source;
  Object* clone;
  const Type* type;
};

using Mapping = std::unordered_map<Object*, Object*>;

// Writes one reference into the clone. If the source points at a label inside the copied tree, the
// mapping turns that into the cloned label; a null, an object outside the tree or a refused write
// falls through to the plain copy below.
void CopyReference(const void* from, void* to, const ValueShape& shape, const Mapping& mapping) {
  Object* target = ReadObjectReference(from, shape);
  auto it = target ? mapping.find(target) : mapping.end();
  if (it != mapping.end() && WriteObjectReference(to, shape, it->second)) return;
  // Outside the copy: the same object.
  if (shape.kind == ValueKind::Pointer) {
    *static_cast<void**>(to) = *static_cast<void* const*>(from);
  } else {
    WriteObjectReference(to, shape, target);
  }
}

// Copies the registered stored fields of `source` into `clone` (same type); pointers to objects
// of the copied hierarchy are re-pointed into the clone, also inside lists.
void CopyFields(const PendingCopy& copy, const Mapping& mapping) {
  // A dynamic_cast to void gives the start of the most derived object, which can differ from the
  // address of its Object base. Both sides need it, since the field addresses are worked out from
  // these pointers.
  const void* from = dynamic_cast<const void*>(copy.source);
  void* to = dynamic_cast<void*>(copy.clone);
  for (const BoundField& field : copy.type->Members()) {
    const FieldInfo& info = field.Member();
    // A static is shared by source and clone, so there is nothing to copy.
    if (info.IsProperty() || info.IsStatic() || !info.CanWrite()) continue;
    const ValueShape& shape = info.Shape();
    if (IsObjectReference(shape)) {
      CopyReference(field.AddressIn(from), field.AddressIn(to), shape, mapping);
      continue;
    }
    if (shape.kind == ValueKind::List && shape.element && IsObjectReference(*shape.element)) {
      const void* fromList = field.AddressIn(from);
      void* toList = field.AddressIn(to);
      const std::size_t n = shape.count(fromList);
      if (shape.resize) shape.resize(toList, n);
      // A list that cannot be resized keeps its own length, and the smaller count bounds the loop:
      // five source entries into a fixed list of three copy the first three.
      const std::size_t m = std::min(n, shape.count(toList));
      for (std::size_t i = 0; i < m; ++i) CopyReference(shape.at(fromList, i), shape.atMutable(toList, i), *shape.element, mapping);
      continue;
    }
    if (info.CanRead()) field.Set(to, field.Get(from));
  }
}

// When the source is a rect the target must be one already, because its asRect() result is used
// unchecked; CloneTree promotes the transform before it calls this.
void CopyPlacement(const Transform* from, Transform* to) {
  if (const RectTransform* rect = const_cast<Transform*>(from)->asRect()) {
    RectTransform* out = to->asRect();
    out->SetAnchorMin(rect->anchorMin());
    out->SetAnchorMax(rect->anchorMax());
    out->SetPivot(rect->pivot());
    out->SetSizeDelta(rect->sizeDelta());
    out->SetAnchoredPosition3D(rect->anchoredPosition3D());
  } else {
    to->SetLocalPosition(from->localPosition());
  }
  to->SetLocalRotation(from->localRotation());
  to->SetLocalScale(from->localScale());
}

}  // namespace

// Builds the copy outside the loaded scenes, so that no hook runs before every field is in place.
class HierarchyCloner {
 public:
  // Copies one object and, by recursion, everything under it, filling the mapping and the list of
  // pending field copies as it goes. The returned tree still has the field values its factories
  // gave it until CopyAllFields runs.
  GameObject* CloneTree(GameObject* source, Scene* scene, Transform* parent) {
    GameObject* clone = GameObject::CreateIn(scene, source->name());
    if (parent) {
      // CreateIn makes every object a root of the scene, so a child has to leave the root list
      // before it is attached to its parent.
      clone->transform_->Detach();
      clone->transform_->AttachTo(parent, -1);
    }
    clone->activeSelf_ = source->activeSelf_;
    clone->layer_ = source->layer_;
    clone->SetHideFlags(source->hideFlags());
    // Must come before the mapping entries below, which record the transform pointer the clone
    // ends up with.
    if (source->transform_->asRect()) clone->PromoteTransform();
    mapping_[source] = clone;
    mapping_[source->transform_] = clone->transform_;

    const TypeRegistry& registry = TypeRegistry::Instance();
    // Index 0 is the transform, which CreateIn has made and the mapping already holds.
    for (size_t i = 1; i < source->components_.size(); ++i) {
      Component* component = source->components_[i].get();
      const Type* type = registry.FindDynamic(typeid(*component));
      std::unique_ptr<Component> made = type ? type->CreateAs<Component>() : nullptr;
      if (!made) {
        Debug::LogError("Instantiate: component " + component->TypeName() + " of '" + source->name() +
                            "' has no registered factory and is left out of the copy",
                        component);
        // No mapping entry is made for a component left out, so copied fields that referred to it
        // go on pointing at the source's component.
        continue;
      }
      // Set before the component is added, so that the lifecycle code sees the copied enabled
      // state and not the default. The cast holds because the new component has the same type as
      // the source.
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) static_cast<Behaviour*>(made.get())->SetEnabled(behaviour->enabled());
      Component* added = clone->AddComponent(std::move(made));
      mapping_[component] = added;
      pending_.push_back({component, added, type});
    }
    for (size_t i = 0; i < source->transform_->children_.size(); ++i)
      CloneTree(source->transform_->children_[i]->gameObject(), scene, clone->transform_);
    CopyPlacement(source->transform_, clone->transform_);
    return clone;
  }

  // A separate pass after the whole tree is cloned, because a field may refer to an object cloned
  // later, such as a component on the first child pointing at the second child. Copying during the
  // walk would miss that mapping.
  void CopyAllFields() {
    for (const PendingCopy& copy : pending_) CopyFields(copy, mapping_);
  }

  // Null when the object has no counterpart, for instance a component whose type had no factory.
  Object* CloneOf(Object* source) const {
    auto it = mapping_.find(source);
    return it == mapping_.end() ? nullptr : it->second;
  }

 private:
  Mapping mapping_;
  std::vector<PendingCopy> pending_;
};

// Given a component, this copies its whole game object with all descendants and returns the
// matching component of the copy. Null, an object no longer alive and an absent engine are logged
// and give null.
Object* Object::InstantiateObject(Object* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->alive()) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::LogError("Instantiate needs an engine");
    return nullptr;
  }

  GameObject* sourceRoot = dynamic_cast<GameObject*>(original);
  if (!sourceRoot)
    if (auto* component = dynamic_cast<Component*>(original)) sourceRoot = component->gameObject();
  if (!sourceRoot) {
    // A settings asset or another loose object: a registered copy, owned by the engine.
    const Type* type = TypeRegistry::Instance().FindDynamic(typeid(*original));
    std::unique_ptr<Object> made = type ? type->CreateAs<Object>() : nullptr;
    if (!made) {
      Debug::LogError("Instantiate: " + original->TypeName() + " has no registered factory", original);
      return nullptr;
    }
    // The mapping is empty, so this copy is shallow: each object reference, in lists too, still
    // points at the same object as in the original.
    CopyFields({original, made.get(), type}, {});
    made->SetName(original->name());
    made->SetHideFlags(original->hideFlags());
    return Adopt(std::move(made));
  }

  HierarchyCloner cloner;
  GameObject* clone = cloner.CloneTree(sourceRoot, engine->templateScene(), nullptr);
  cloner.CopyAllFields();
  // The clone is a root here, so its local values are its world values. An original at local (1,
  // 0, 0) under an unrotated, unscaled parent at (10, 0, 0) gives a clone at (11, 0, 0). Scale
  // stays the local one, and rects keep their copied layout values.
  if (!sourceRoot->transform()->isRect() && sourceRoot->transform()->parent()) {
    // A copy of a nested object starts where the original is in the world.
    clone->transform()->SetLocalPosition(sourceRoot->transform()->position());
    clone->transform()->SetLocalRotation(sourceRoot->transform()->rotation());
  }

  // Moving into a loaded scene runs Awake/OnEnable of the whole copy, parents first.
  if (parent) {
    clone->transform()->SetParent(parent, worldPositionStays);
  } else {
    SceneManager::MoveGameObjectToScene(clone, engine->activeScene());
  }
  return cloner.CloneOf(original);
}

// The placement is applied after InstantiateObject returns, so Awake and OnEnable that ran inside
// it saw the position copied from the original. Position and rotation are set through the world
// setters, also under a parent. A loose asset has no transform and is returned as it is, and a
// failed copy stays null.
Object* Object::InstantiatePlaced(Object* original, Vector3 position, Quaternion rotation, Transform* parent) {
  Object* clone = InstantiateObject(original, parent, true);
  GameObject* go = dynamic_cast<GameObject*>(clone);
  if (!go)
    if (auto* component = dynamic_cast<Component*>(clone)) go = component->gameObject();
  if (go) {
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
  }
  return clone;
}

void Object::DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (!go)
    if (auto* component = dynamic_cast<Component*>(object)) go = component->gameObject();
  Engine* engine = Engine::Current();
  if (!go || !engine || !go->alive()) return;
  if (go->isTemplate()) {
    Debug::LogWarning("DontDestroyOnLoad does not apply to object templates: " + go->name());
    return;
  }
  // The whole hierarchy moves, not just the object passed in: a call on a nested child or on one
  // of its components carries its root and all siblings into the persistent scene.
  SceneManager::MoveGameObjectToScene(go->transform()->root()->gameObject(), engine->persistentScene());
}

}  // namespace crisp::platform
