// A collider on a scene object: the shape the physics step tests. Only what contact callbacks
// need is modelled here: the component itself, its enabled flag and whether it is a trigger.
// Main thread.
#pragma once

#include "platform/core/Component.h"

namespace crisp::platform {

class Collider : public Component {
 public:
  Collider() = default;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Triggers report overlaps (trigger callbacks) instead of collisions.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }

 private:
  bool enabled_ = true;
  bool isTrigger_ = false;
};

}  // namespace crisp::platform
