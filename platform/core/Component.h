// A part of a scene object. Owned by its GameObject; destroyed with it (or by Destroy on itself).
// gameObject() and transform() stay valid for the component's whole life.
#pragma once

#include <vector>

#include "platform/core/Object.h"

namespace crisp::platform {

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  const std::string& name() const override;
  void SetName(std::string name) override;

  // Shortcuts to the scene object's component searches (defined in GameObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;

 protected:
  Component() = default;
  void DestroyNow() override;

  // Called by the scene object right after the component is attached, before any lifecycle hook.
  virtual void OnAttached() {}

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace crisp::platform
