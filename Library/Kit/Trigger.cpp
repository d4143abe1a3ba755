/*
 * Caches the collider through a weak reference, which tests empty once the collider is destroyed.
 */
#include "Library/Kit/Trigger.h"

#include "platform/core/GameObject.h"

namespace crisp {

platform::Collider* Trigger::collider() {
  if (!_collider) _collider = GetComponent<platform::Collider>();
  return _collider.get();
}

}  // namespace crisp
