#include "Bridge/JavaBridge.h"

#include "platform/log/Debug.h"
#include "platform/native/HostFunctions.h"

namespace crisp {

void JavaBridge::SendToHost(const std::string& func, std::int64_t handle, const std::string& argJson) {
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
