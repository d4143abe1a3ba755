// The record of one data item of a list view: the scene object that shows it, its data and
// whether it is selected. Records belong to their list: valid until removed or cleaned.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"
#include "platform/reflect/Value.h"

namespace crisp {

class ViewListItemBase {
 public:
  platform::WeakRef<platform::GameObject> gameObject;
  platform::WeakRef<platform::Transform> transform;
  platform::Value data;
  bool selected = false;

  // The component T on the descendant at `path` below the item's object; an error naming the
  // path and none when there is no such descendant.
  template <class T>
  T* Get(std::string_view path) const {
    platform::GameObject* go = gameObject.get();
    platform::Transform* child = go != nullptr ? go->transform()->Find(path) : nullptr;
    if (child == nullptr) {
      platform::Debug::LogError(std::string(path) + " not found ", go);
      return nullptr;
    }
    return child->gameObject()->GetComponent<T>();
  }
  // The first behaviour component on the descendant at `key`, or none.
  platform::MonoBehaviour* operator[](std::string_view key) const {
    platform::GameObject* go = gameObject.get();
    platform::Transform* child = go != nullptr ? go->transform()->Find(key) : nullptr;
    return child != nullptr ? child->gameObject()->GetComponent<platform::MonoBehaviour>() : nullptr;
  }
};

class ViewListItem : public ViewListItemBase {};

class ViewLoopListItem : public ViewListItemBase {
 public:
  // The create event has been raised for this item.
  bool created = false;
};

}  // namespace crisp
