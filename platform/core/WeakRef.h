// Weak handle to an engine object: does not keep it alive, answers null once it is destroyed, and
// never touches the object's memory after destruction (it checks the shared liveness token first).
// Re-pointable, copyable, comparable, hashable; may repeat in a list. Main thread only.
//
// Identity: two handles are equal when they were pointed at the same object, alive or not, and
// hash alike; they compare and hash by the object's instance id, never by its address, because a
// new object often lands where a destroyed one was and must not be mistaken for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "platform/core/Contract.h"
#include "platform/core/Object.h"

namespace crisp::platform {

// Type-erased access to a WeakRef<T> field, so that object templates can fill it and clones can
// re-point it like a plain pointer field. Every WeakRef<T> type makes its entry on first use.
struct WeakRefAccess {
  Object* (*read)(const void* ref);
  bool (*write)(void* ref, Object* target);  // false when `target` is not a T
};
void RegisterWeakRefAccess(std::type_index type, WeakRefAccess access);
// Null when `type` is not a WeakRef type that has been used.
const WeakRefAccess* FindWeakRefAccess(std::type_index type);

template <class T>
class WeakRef {
 public:
  WeakRef() { EnsureAccess(); }
  WeakRef(std::nullptr_t) { EnsureAccess(); }  // NOLINT: allow `= nullptr`
  WeakRef(T* object) {  // NOLINT: pointing a handle at an object is the usual case
    EnsureAccess();
    Reset(object);
  }
  WeakRef(const WeakRef&) = default;
  WeakRef& operator=(const WeakRef&) = default;
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakRef(const WeakRef<U>& other)  // NOLINT
      : object_(other.get()), token_(other.token_) {  // a gone handle stays gone, with its identity
    EnsureAccess();
  }

  WeakRef& operator=(T* object) {
    Reset(object);
    return *this;
  }
  WeakRef& operator=(std::nullptr_t) {
    Reset(nullptr);
    return *this;
  }

  void Reset(T* object) {
    object_ = object;
    token_ = object ? static_cast<const Object*>(object)->liveness() : nullptr;
  }

  // The object, or null when none was set or it has been destroyed.
  T* get() const { return token_ && token_->alive ? object_ : nullptr; }
  // Reaching through an empty or gone handle is a caller's bug: test the handle, or use get().
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when the handle once pointed at an object that has since been destroyed.
  bool gone() const { return token_ && !token_->alive; }

  // The object it was pointed at, alive or not (so a destroyed entry can still be found and
  // removed from a list); none for an empty handle. `ref.identity() == object` finds an object's
  // entry exactly.
  ObjectIdentity identity() const { return ObjectIdentity(token_ ? token_->instanceId : 0); }
  friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.identity() == b.identity(); }
  // Against a pointer: only a live object matches (a gone handle equals nullptr).
  friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class WeakRef;

  T* Checked() const {
    T* object = get();
    if (object == nullptr) [[unlikely]] {
      ContractViolated(token_ ? "WeakRef used after its object was destroyed" : "WeakRef used while empty");
    }
    return object;
  }

  static void EnsureAccess() {
    static const bool registered = [] {
      RegisterWeakRefAccess(typeid(WeakRef), {[](const void* ref) -> Object* {
                                                 return static_cast<const WeakRef*>(ref)->get();
                                               },
                                               [](void* ref, Object* target) {
                                                 T* typed = dynamic_cast<T*>(target);
                                                 if (target && !typed) return false;
                                                 static_cast<WeakRef*>(ref)->Reset(typed);
                                                 return true;
                                               }});
      return true;
    }();
    (void)registered;
  }

  T* object_ = nullptr;
  std::shared_ptr<const Liveness> token_;
};

}  // namespace crisp::platform

template <class T>
struct std::hash<crisp::platform::WeakRef<T>> {
  size_t operator()(const crisp::platform::WeakRef<T>& r) const noexcept { return std::hash<int64_t>()(r.identity().value()); }
};
