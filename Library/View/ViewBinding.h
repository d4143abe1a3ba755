// ViewBinding: base of a window's binding class, which looks its children up by path below
// `transform` once (in the window's PostCreate) and keeps the components found:
//
//   struct BindingWinMsgError : ViewBinding {
//     explicit BindingWinMsgError(GameObject* go) : ViewBinding(go) {
//       textTitle = Find<ui::Text>("FramePop/Title/TextTitle");
//     }
//     ui::Text* textTitle = nullptr;
//   };
//
// The references are plain pointers into the window's hierarchy: valid while the window lives
// (the binding belongs to the window). `this[key]` and `Get<T>(name)` read registered public
// properties and fields of the derived class by name through the type registry.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"
#include "platform/log/Debug.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

class ViewBinding {
 public:
  explicit ViewBinding(platform::GameObject* go) : gameObject(go), transform(go != nullptr ? go->transform() : nullptr) {}
  virtual ~ViewBinding() = default;

  platform::GameObject* const gameObject;
  platform::Transform* const transform;

  // The registered public property `key` when its value is a behaviour component; null otherwise.
  platform::MonoBehaviour* operator[](std::string_view key) const;
  // The registered public field `name` when its declared type is T or derived from it.
  template <class T>
  T* Get(std::string_view name) const {
    const platform::Value value = ReadMember(name, false);
    if (!value.has_value()) return nullptr;
    if (auto p = platform::ValueAs<T*>(value)) return *p;
    return nullptr;
  }

 protected:
  // The component of kind T at `path` below the window's root; null (and an error naming the
  // path) when the child or the component is missing.
  template <class T>
  T* Find(std::string_view path) const {
    platform::Transform* child = transform != nullptr ? transform->Find(path) : nullptr;
    T* found = child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
    if (found == nullptr) platform::Debug::LogError(std::string(path) + " not found ", gameObject);
    return found;
  }

 private:
  platform::Value ReadMember(std::string_view name, bool property) const;
};

}  // namespace crisp
