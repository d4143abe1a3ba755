/*
 * Keeps one process-wide set of host functions; installing a set replaces the earlier one whole,
 * including entries left empty.
 */
#include "platform/native/HostFunctions.h"

namespace crisp::platform {

namespace {
HostFunctions& Installed() {
  static HostFunctions functions;
  return functions;
}
}  // namespace

void SetHostFunctions(HostFunctions functions) { Installed() = std::move(functions); }
const HostFunctions& GetHostFunctions() { return Installed(); }

}  // namespace crisp::platform
