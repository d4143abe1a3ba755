// Registers the UI components in the type registry, so that templates set their values and clones
// copy them. Calling it again does nothing.
#pragma once

namespace crisp::platform::ui {

void RegisterUITypes();

}  // namespace crisp::platform::ui
