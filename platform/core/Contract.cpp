/*
 * Logs a failed check as an assertion, then aborts the process.
 */
#include "platform/core/Contract.h"

#include <cstdlib>

#include "platform/log/Debug.h"

namespace crisp::platform {

void ContractViolated(std::string_view message) {
  Debug::LogAssertion(message);
  std::abort();
}

}  // namespace crisp::platform
