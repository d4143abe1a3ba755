/*
 * Tells the type registry about Version and the MgrUpgrade service, binding each field to a text
 * name. Those strings are what a service template refers to, so changing one cuts off the
 * templates that use it, even if the C++ member keeps its name.
 */
#include "Internal/InternalTypes.h"

#include "Internal/MgrUpgrade.h"
#include "Internal/Version.h"
#include "Library/Core/ServiceDeclarations.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

void RegisterInternalTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so a repeated call returns at once; the flag has no lock, hence main
  // thread only.
  registered = true;
  platform::RegisterCoreTypes();
  platform::Reflect<Version>("Version")
      .Field<&Version::major>("major")
      .Field<&Version::minor>("minor")
      .Field<&Version::patch>("patch")
      .Field<&Version::build>("build")
      .Field<&Version::revision>("revision")
      .Field<&Version::time>("time");
  ReflectService<MgrUpgrade>("MgrUpgrade")
      .Field<&MgrUpgrade::cdn>("cdn")
      .Field<&MgrUpgrade::publicKey>("publicKey")
      .Field<&MgrUpgrade::requestTimeout>("requestTimeout")
      .Field<&MgrUpgrade::retryDelayMin>("retryDelayMin")
      .Field<&MgrUpgrade::retryDelayMax>("retryDelayMax")
      .Field<&MgrUpgrade::freeSpaceDelay>("freeSpaceDelay")
      .Field<&MgrUpgrade::processorCount>("processorCount")
      .Field<&MgrUpgrade::root>("root");
}

}  // namespace crisp
