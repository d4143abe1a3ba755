/*
 * Registers the launcher's own types on top of those from RegisterInternalTypes, the report
 * service and the launcher windows. The field strings are the names that scenes and templates use
 * to set values, such as the splash texture or the module file name.
 */
#include "Internal/Launch/LauncherTypes.h"

#include "Internal/InternalTypes.h"
#include "Internal/Launch/Bootstrap.h"
#include "Internal/Loading/MgrLoading.h"
#include "Internal/Report/MgrReport.h"
#include "Internal/Windows/LauncherWindowTypes.h"
#include "Library/Core/ServiceDeclarations.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterLauncherTypes() {
  static bool registered = false;
  if (registered) return;
  // Repeated calls return early, so no type is registered twice from here.
  registered = true;
  RegisterInternalTypes();
  RegisterReportTypes();
  RegisterLauncherWindowTypes();
  ReflectService<MgrLoading>("MgrLoading")
      .Field<&MgrLoading::progress>("progress")
      .Field<&MgrLoading::duration>("duration")
      .Field<&MgrLoading::tip>("tip");
  ReflectService<Bootstrap>("Bootstrap")
      .Field<&Bootstrap::tryTimes>("tryTimes")
      .Field<&Bootstrap::loadingTimes>("loadingTimes")
      .Field<&Bootstrap::splash>("splash")
      .Field<&Bootstrap::hotfixAssembly>("hotfixAssembly");
}

}  // namespace crisp
