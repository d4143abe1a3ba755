/*
 * Runs the registrations behind a static flag, set before the work starts so that a repeated call
 * returns at once; core types go first.
 */
#include "Library/Net/NetTypes.h"

#include "Library/Core/ServiceDeclarations.h"
#include "Library/Net/ConnectionWS.h"
#include "Library/Net/SysHttp.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterNetTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::RegisterCoreTypes();
  ReflectService<SysHttp>("SysHttp");
  platform::Reflect<ConnectionWS>("ConnectionWS").Base<platform::MonoBehaviour>();
}

}  // namespace crisp
