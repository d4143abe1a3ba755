/*
 * Runs the platform's registrations, then those of the kits' types, then the start-up hooks,
 * behind a one-time flag.
 */
#include "Library/Kit/KitTypes.h"

#include "Library/Kit/AssetCollector.h"
#include "Library/Kit/CollisionMatrixKit.h"
#include "Library/Kit/Curve2D.h"
#include "Library/Kit/PathKit.h"
#include "Library/Kit/Trigger.h"
#include "platform/core/CoreTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterKitTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so a registration that throws is not repeated by a later call.
  registered = true;
  // The platform's registrations come before the kits' types, which name platform classes as
  // bases.
  platform::RegisterCoreTypes();
  platform::RegisterPhysicsTypes();
  platform::Reflect<Trigger>("Trigger").Base<platform::MonoBehaviour>();
  platform::Reflect<Curve2D>("Curve2D").Base<platform::MonoBehaviour>();
  platform::Reflect<AssetCollector>("AssetCollector").Base<platform::ScriptableObject>();
  PathKit::RegisterStartupHook();
  CollisionMatrixKit::RegisterStartupHook();
}

}  // namespace crisp
