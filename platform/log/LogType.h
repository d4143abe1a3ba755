// Levels of the platform log. Callers log at Log, Warning and Error; the platform itself raises
// Assert (a broken expectation) and Exception (a caught failure handed to the exception log).
#pragma once

#include <string_view>

namespace crisp::platform {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log" or "Exception".
std::string_view LogTypeName(LogType type) noexcept;

// Error, Assert and Exception messages carry a stack trace; Log and Warning do not.
constexpr bool LogTypeHasStackTrace(LogType type) noexcept {
  return type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
}

}  // namespace crisp::platform
