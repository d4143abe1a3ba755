// Base of the framework's services: one instance per class T, on a scene object of its own that
// survives scene loads, found or made on first use.
//
//   class SysTick : public MonoSingleton<SysTick> { ... };
//   SysTick* tick = SysTick::Instance();   // throws when the service cannot be made
//   SysLogger::Create();                   // never throws; a failure goes to the exception log
//
// Making the instance (Instance and Create alike):
//   1. a live instance in the slot is returned;
//   2. else a component T among the loaded scene objects is taken as found (its visibility flags
//      stay, it is not moved to the persistent scene);
//   3. else T's MonoSingletonAttribute (type registry, base classes included; the most derived
//      one when several) decides: no path, or no declaration at all: a fresh scene object named
//      after the class with a component T; a path: the template is cloned (packaged resources or
//      asset bundles, see MonoSingletonTemplates.h) under the declared name or the class name;
//   4. the declaration's visibility flags (1 without a declaration) are set on the object, its T
//      is stored, and the object is marked to survive scene loads.
// T's own Awake runs inside step 3; an Instance() from there finds the new component by step 2.
// A destroyed instance is noticed through its weak handle: the next access makes a new one.
//
// The class name is the name T is registered under in the type registry, else its C++ name
// without namespaces. Main thread only; an engine must exist.
#pragma once

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "Library/Core/MonoSingletonAttribute.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

namespace singleton_detail {

// The registered name of `type`, else its C++ name without namespaces.
std::string ClassName(const std::type_info& type);
// T's declaration as the type registry holds it; null without one.
const MonoSingletonAttribute* Declaration(const std::type_info& type);
// Step 3 for a declaration with a template path: the live clone, or a failure naming the path.
platform::GameObject* CloneTemplate(const MonoSingletonAttribute& declaration, const std::string& className);
// A clone that lacks the service's component: destroyed, and the failure raised.
[[noreturn]] void MissingComponent(platform::GameObject* clone, const std::string& className);

}  // namespace singleton_detail

template <class T>
class MonoSingleton : public platform::MonoBehaviour {
 public:
  // The live instance, made first when there is none. Never null; throws when making it fails.
  static T* Instance() {
    if (T* live = instance.get()) return live;
    if (T* found = platform::Object::FindObjectOfType<T>()) {
      instance = found;
      return found;
    }
    const std::string className = singleton_detail::ClassName(typeid(T));
    const MonoSingletonAttribute* declaration = singleton_detail::Declaration(typeid(T));
    platform::GameObject* object = nullptr;
    if (declaration != nullptr && !declaration->path.empty()) {
      object = singleton_detail::CloneTemplate(*declaration, className);
    } else {
      object = platform::GameObject::Create(className);
      object->AddComponent<T>();
    }
    T* component = object->GetComponent<T>();
    if (component == nullptr) singleton_detail::MissingComponent(object, className);
    object->SetHideFlags(declaration != nullptr ? declaration->hideFlags : platform::HideFlags::HideInHierarchy);
    instance = component;
    platform::Object::DontDestroyOnLoad(object);
    return component;
  }

  // Makes sure the instance exists; a failure goes to the exception log and the slot stays empty,
  // so the next access tries again.
  static void Create() {
    try {
      Instance();
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
    }
  }

  // The instance if one is live, without making one.
  static T* Existing() { return instance.get(); }

 protected:
  MonoSingleton() = default;

 private:
  static inline platform::WeakRef<T> instance;
};

}  // namespace crisp
