/*
 * Registers the collider type and its trigger property after the core types; a static flag makes
 * repeated calls return at once.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/CoreTypes.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {

void RegisterPhysicsTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCoreTypes();
  Reflect<Collider>("Collider").Base<Component>().Property<&Collider::isTrigger, &Collider::SetIsTrigger>("isTrigger");
}

}  // namespace crisp::platform
