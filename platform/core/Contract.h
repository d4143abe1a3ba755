// Contract checks: a violated one is a caller's bug, reported as an assertion in the log before
// the process stops. Outside input never goes through here.
#pragma once

#include <string_view>

namespace crisp::platform {

[[noreturn]] void ContractViolated(std::string_view message);

inline void Expect(bool condition, std::string_view message) {
  if (!condition) ContractViolated(message);
}

}  // namespace crisp::platform
