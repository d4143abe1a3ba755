/*
 * Maps log levels to string literals, so the returned view stays valid for good.
 */
#include "platform/log/LogType.h"

namespace crisp::platform {

std::string_view LogTypeName(LogType type) noexcept {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Log";
}

}  // namespace crisp::platform
