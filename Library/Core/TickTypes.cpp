/*
 * Describes the tick behaviours to the reflection registry, once per process thanks to a static
 * flag.
 */
#include "Library/Core/TickTypes.h"

#include "Library/Core/TickBehaviour.h"
#include "Library/Core/TickBehaviourLateUpdate.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterTickTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::RegisterCoreTypes();
  // The settings only: a copy starts without a tick.
  platform::Reflect<TickBehaviourBase>("TickBehaviourBase")
      .Base<platform::MonoBehaviour>()
      .Field<&TickBehaviourBase::scale>("scale")
      .Field<&TickBehaviourBase::unscaleTime>("unscaleTime");
  // The two concrete types list no fields of their own; scale and unscaleTime belong to the base
  // entry, which is registered before them.
  platform::Reflect<TickBehaviour>("TickBehaviour").Base<TickBehaviourBase>();
  platform::Reflect<TickBehaviourLateUpdate>("TickBehaviourLateUpdate").Base<TickBehaviourBase>();
}

}  // namespace crisp
