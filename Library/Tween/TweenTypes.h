// Registers the tween components in the type registry (their settings as fields), so that window
// templates configure them and clones keep the settings. Calling it again does nothing.
#pragma once

namespace crisp {

void RegisterTweenTypes();

}  // namespace crisp
