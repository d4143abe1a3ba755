/*
 * Sends iOS calls through CallHostFunction, passing the bridge itself as context for a logged
 * exception.
 */
#include "Bridge/OCBridge.h"

#include "Bridge/HostFunctionCall.h"
#include "platform/native/HostFunctions.h"

namespace crisp {

void OCBridge::SendToHost(const std::string& func, std::int64_t handle, const std::string& argJson) {
  CallHostFunction(platform::GetHostFunctions().iosCall, func, handle, argJson, this);
}

}  // namespace crisp
