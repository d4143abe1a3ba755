// The kits' failure rule in one place: run an operation, hand any failure to the platform's
// exception log on the calling thread, and answer a fallback instead.
#pragma once

#include <exception>

#include "platform/log/Debug.h"

namespace crisp::kit {

template <typename Result, typename Operation>
Result Guarded(Result fallback, Operation&& operation) {
  try {
    return operation();
  } catch (const std::exception& failure) {
    platform::Debug::LogException(failure);
  } catch (...) {
    platform::Debug::LogException(std::current_exception());
  }
  return fallback;
}

}  // namespace crisp::kit
