#pragma once

namespace crisp {

// The bridge services in the type registry, and their "Response" and "Notify" as the only host
// receivers of their objects.
void RegisterBridgeTypes();

}  // namespace crisp
