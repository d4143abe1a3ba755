// A component that can be switched on and off. Its lifecycle meaning lives in MonoBehaviour.
#pragma once

#include "platform/core/Component.h"

namespace crisp::platform {

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Runs OnEnable/OnDisable inside the call when the scene object is active.
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy of a loaded scene.
  bool isActiveAndEnabled() const;

 protected:
  Behaviour() = default;
  // The enabled flag changed (the hooks of MonoBehaviour hang off this).
  virtual void EnabledChanged() {}

 private:
  bool enabled_ = true;
};

}  // namespace crisp::platform
