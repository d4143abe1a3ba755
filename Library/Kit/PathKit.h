// Paths every thread may use. `persistentDataPath` is captured by Initialize, the start-up hook
// that runs after the modules are loaded and before any scene; it is written there once and only
// read afterwards, so worker threads read it without locks. `projectPath` is a slot for the
// kit's users; the framework neither sets nor reads it.
#pragma once

#include <string>

namespace crisp {

class PathKit {
 public:
  static inline std::string persistentDataPath;
  static inline std::string projectPath;

  static void Initialize();

  // Registers Initialize as the platform's start-up hook (phase AfterAssembliesLoaded).
  static void RegisterStartupHook();
};

}  // namespace crisp
