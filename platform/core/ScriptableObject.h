// Base of settings assets: records that live as assets (loaded from a document or made at run
// time) rather than on scene objects. Their registered fields are what documents store.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace crisp::platform {

class ScriptableObject : public Object {
 public:
  // A new instance owned by the engine (destroyed with DestroyImmediate or at shutdown).
  template <class T>
  static T* CreateInstance() {
    static_assert(std::is_base_of_v<ScriptableObject, T>, "CreateInstance needs a ScriptableObject type");
    return Object::Adopt(std::make_unique<T>());
  }

 protected:
  ScriptableObject() = default;
};

}  // namespace crisp::platform
