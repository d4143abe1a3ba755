// Registers the launcher's windows, their handlers (buttons and notifications reach only these)
// and the picture component of their templates. Called by RegisterLauncherTypes.
#pragma once

namespace crisp {

void RegisterLauncherWindowTypes();

}  // namespace crisp
