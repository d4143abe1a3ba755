#pragma once
// The bridge to the Android host: calls go to the "handleQuill" method of the player's current
// activity. A call the host cannot take is logged ("call java error:") and keeps its callback.
#include "Bridge/BridgeService.h"

namespace crisp {

class JavaBridge : public BridgeService<JavaBridge> {
 public:
  static constexpr bool LogsMissingHandle = false;
  void SendToHost(const std::string& func, std::int64_t handle, const std::string& argJson);
};

}  // namespace crisp
