#include "Bridge/OCBridge.h"

#include "platform/log/Debug.h"
#include "platform/native/HostFunctions.h"

namespace crisp {

void OCBridge::Call(const std::string& func, const std::string& argJson, Callback cb) {
  const std::int64_t handle = calls.Register(std::move(cb));
  const auto& host = platform::GetHostFunctions().iosCall;
  if (!host) return;
  try {
    host(func, handle, argJson);
  } catch (const std::exception& failure) {
    platform::Debug::LogException(failure, this);
  }
}

}  // namespace crisp
