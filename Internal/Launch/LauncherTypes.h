// Registers the launcher's types (Bootstrap, MgrLoading, and through them the update manager's
// and the report service's) with the type registry, so the start scene can name Bootstrap.
// The launcher registers itself: the framework below it does not know it. Main thread, at
// start-up; again is harmless.
#pragma once

namespace crisp {

void RegisterLauncherTypes();

}  // namespace crisp
