// Get-or-add of components. Main thread; the returned component lives as long as its object.
#pragma once

#include "platform/core/GameObject.h"

namespace crisp {

class GameObjectKit {
 public:
  // The existing component of that kind (derived kinds match), or a newly added one.
  template <class T>
  static T* CheckOrAddComponent(platform::GameObject* gameObject) {
    return gameObject->GetOrAddComponent<T>();
  }
  static platform::Component* CheckOrAddComponent(platform::GameObject* gameObject, const platform::Type& type);
};

}  // namespace crisp
