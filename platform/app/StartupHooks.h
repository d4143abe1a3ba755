// The start-up hooks of the platform, run by the application in three phases:
//   AfterAssembliesLoaded  modules are loaded, no scene yet (PathKit.Initialize)
//   BeforeSceneLoad        just before the start scene loads
//   AfterSceneLoad         after the first scene has loaded and created its components
//                          (SysLogger.Initialize, CollisionMatrixKit.Initialize)
// Registration is explicit (no static constructors): each module registers its hooks from its
// registration function. Within a phase hooks run in registration order, which callers must not
// rely on for AfterSceneLoad. Each hook runs at most once per process; a failing hook goes to the
// exception log and the others still run. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace crisp::platform {

enum class StartupPhase { AfterAssembliesLoaded, BeforeSceneLoad, AfterSceneLoad };

class StartupHooks {
 public:
  StartupHooks() = delete;

  // A second registration under the same name in the same phase is ignored.
  static void Register(StartupPhase phase, std::string name, std::function<void()> hook);
  // Runs the hooks of the phase not run yet; returns the names of those it ran, in order.
  static std::vector<std::string> Run(StartupPhase phase);
  static std::vector<std::string> Registered(StartupPhase phase);
  // Forgets all hooks and what ran (tests).
  static void Reset();
};

}  // namespace crisp::platform
