#pragma once
// Hands a bridge call to the host function the embedding installed; without one (a build for
// another host) the call only keeps its handle. A failing host function goes to the exception log.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log/Debug.h"

namespace crisp {

inline void CallHostFunction(const std::function<void(std::string_view, std::int64_t, std::string_view)>& host,
                             const std::string& func, std::int64_t handle, const std::string& argJson,
                             const platform::Object* context) {
  if (!host) return;
  try {
    host(func, handle, argJson);
  } catch (const std::exception& failure) {
    platform::Debug::LogException(failure, context);
  }
}

}  // namespace crisp
