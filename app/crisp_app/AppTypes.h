// Registers the crisp application's own component types (scene documents name them).
#pragma once

namespace crisp::app {

void RegisterAppTypes();

}  // namespace crisp::app
