// Registers the tick behaviours in the type registry (their settings as fields), so that templates
// carry them and clones keep them. Calling it again does nothing.
#pragma once

namespace crisp {

void RegisterTickTypes();

}  // namespace crisp
