// Registers the launcher's types with the type registry (the service template "Core/MgrUpgrade"
// names MgrUpgrade and sets its fields). Main thread, once at start-up; again is harmless.
#pragma once

namespace crisp {

void RegisterInternalTypes();

}  // namespace crisp
