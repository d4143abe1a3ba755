// Registers the physics components with the type registry. Idempotent; main thread.
#pragma once

namespace crisp::platform {

void RegisterPhysicsTypes();

}  // namespace crisp::platform
