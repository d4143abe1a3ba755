/*
 * Passes real changes of the enabled flag on to EnabledChanged and combines the flag with the
 * scene object's state.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace crisp::platform {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the notification, so hooks read the new state.
  enabled_ = enabled;
  EnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && Lifecycle::Live(gameObject()); }

}  // namespace crisp::platform
