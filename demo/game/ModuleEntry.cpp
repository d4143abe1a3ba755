// The module's one exported entry: the launcher calls it after loading the module from memory.
#include "DemoTypes.h"
#include "platform/module/ModuleEntry.h"

CRISP_MODULE_EXPORT void CrispModuleRegisterTypes() { demo::RegisterDemoTypes(); }
