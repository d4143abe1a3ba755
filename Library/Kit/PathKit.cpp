/*
 * Copies the platform's persistent data path into shared static storage when the platform runs the
 * hook registered here.
 */
#include "Library/Kit/PathKit.h"

#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"

namespace crisp {

void PathKit::Initialize() { persistentDataPath = platform::Application::persistentDataPath(); }

void PathKit::RegisterStartupHook() {
  platform::StartupHooks::Register(platform::StartupPhase::AfterAssembliesLoaded, "PathKit.Initialize", &Initialize);
}

}  // namespace crisp
