#include "Bridge/JavaBridge.h"

#include "platform/log/Debug.h"
#include "platform/native/HostFunctions.h"

namespace crisp {

void JavaBridge::Call(const std::string& func, const std::string& argJson, Callback cb) {
  const std::int64_t handle = calls.Register(std::move(cb));
  // A failed call leaves its callback registered: the host may still answer under the handle.
  try {
    const auto& host = platform::GetHostFunctions().androidActivityCall;
    if (!host) throw std::runtime_error("no Android activity in this host");
    host("handleQuill", func, handle, argJson);
  } catch (const std::exception& failure) {
    platform::Debug::Log(std::string("call java error:") + failure.what());
  }
}

}  // namespace crisp
