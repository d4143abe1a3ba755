// Weak handle to an engine object: does not keep it alive, answers null once it is destroyed, and
// never touches the object's memory after destruction (it checks the shared liveness token first).
// Re-pointable, copyable, comparable, hashable; may repeat in a list. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/Object.h"

namespace crisp::platform {

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}  // NOLINT: allow `= nullptr`
  WeakRef(T* object) { Reset(object); }  // NOLINT: pointing a handle at an object is the usual case
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakRef(const WeakRef<U>& other) {  // NOLINT
    Reset(other.get());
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
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when the handle once pointed at an object that has since been destroyed.
  bool gone() const { return token_ && !token_->alive; }

  // Identity is the object it was pointed at, alive or not (so a destroyed entry can still be
  // found and removed from a list).
  const void* identity() const { return object_; }
  friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.object_ == b.object_; }
  friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const Liveness> token_;
};

}  // namespace crisp::platform

template <class T>
struct std::hash<crisp::platform::WeakRef<T>> {
  size_t operator()(const crisp::platform::WeakRef<T>& r) const noexcept { return std::hash<const void*>()(r.identity()); }
};
