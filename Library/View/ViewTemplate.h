// ViewTemplate<T>: a view beside one component of kind T on the same scene object, exposed as
// `source` (fetched on first use and again once the cached one has been destroyed).
#pragma once

#include <string>

#include "Library/View/ViewBase.h"
#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"
#include "platform/reflect/Value.h"

namespace crisp {

// The registered name of T, else its C++ name without namespaces.
template <class T>
std::string ShortTypeName() {
  std::string name = platform::TypeName(typeid(T));
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T>
class ViewTemplate : public ViewBase {
 public:
  // The wrapped component; null when the scene object has none.
  T* source() {
    if (T* cached = _source.get()) return cached;
    _source = gameObject()->template GetComponent<T>();
    return _source.get();
  }
  std::string GetViewName() const override { return ShortTypeName<T>(); }

 protected:
  ViewTemplate() = default;
  // A widget whose object lacks its component logs it once, with the object as context, instead
  // of failing later.
  T* RequireSource(const char* viewName) {
    T* found = source();
    if (found == nullptr) {
      platform::Debug::LogError(std::string(viewName) + " has no " + ShortTypeName<T>() +
                                    " component on " + gameObject()->name(),
                                gameObject());
    }
    return found;
  }

 private:
  platform::WeakRef<T> _source;
};

}  // namespace crisp
