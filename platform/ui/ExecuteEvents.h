// Delivering an event to handlers on scene objects.
//
// Execute calls `call` on every enabled component of the object that implements Handler, in
// component order; ExecuteHierarchy does it on the first object from `target` upwards that has
// one and returns that object. Handlers may destroy objects or change the hierarchy; the loop
// re-checks liveness between calls.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/WeakRef.h"
#include "platform/log/Debug.h"

namespace crisp::platform::ui {

class ExecuteEvents {
 public:
  template <class Handler>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (int i = 0, n = go->componentCount(); i < n; ++i) {
      Component* c = go->GetComponentAtIndex(i);
      if (dynamic_cast<Handler*>(c) && IsEnabled(c)) return true;
    }
    return false;
  }

  // The first object from `go` upwards that handles Handler; null when none does.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

  template <class Handler, class Call>
  static bool Execute(GameObject* go, Call&& call) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<WeakRef<Component>> targets;
    for (int i = 0, n = go->componentCount(); i < n; ++i) {
      Component* c = go->GetComponentAtIndex(i);
      if (dynamic_cast<Handler*>(c) && IsEnabled(c)) targets.emplace_back(c);
    }
    for (auto& weak : targets) {
      Component* c = weak.get();
      if (!c || !IsEnabled(c)) continue;
      try {
        call(*dynamic_cast<Handler*>(c));
      } catch (...) {
        Debug::LogException(std::current_exception(), c);
      }
    }
    return !targets.empty();
  }

  template <class Handler, class Call>
  static GameObject* ExecuteHierarchy(GameObject* go, Call&& call) {
    GameObject* handler = GetEventHandler<Handler>(go);
    if (handler) Execute<Handler>(handler, call);
    return handler;
  }

 private:
  static bool IsEnabled(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace crisp::platform::ui
