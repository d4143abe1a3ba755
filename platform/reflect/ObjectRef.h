#pragma once

// An object together with its registered type, for calls by name on objects whose class the
// caller does not know. Built from a typed pointer: a polymorphic object is seen as its dynamic
// class when that class is registered (else as the static class); the pointer is adjusted so
// that the Type's members can be applied to it. Borrowed: it neither owns nor watches the object.

#include <type_traits>

#include "platform/reflect/Type.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

struct ObjectRef {
  void* object = nullptr;
  const Type* type = nullptr;

  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(void* o, const Type* t) : object(o), type(t) {}

  template <class T>
    requires std::is_class_v<T>
  ObjectRef(T* p) {
    if (p == nullptr) return;
    const TypeRegistry& registry = TypeRegistry::Instance();
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_polymorphic_v<U>) {
      if (const Type* dynamic = registry.FindDynamic(typeid(*p))) {
        object = const_cast<void*>(dynamic_cast<const volatile void*>(p));
        type = dynamic;
        return;
      }
    }
    if (const Type* declared = registry.Find(typeid(U))) {
      object = const_cast<U*>(p);
      type = declared;
    }
  }

  explicit operator bool() const { return object != nullptr && type != nullptr; }
};

}  // namespace crisp::platform
