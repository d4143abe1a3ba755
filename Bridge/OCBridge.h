#pragma once
// The bridge to the iOS host: calls go to the host's function, when the embedding installed
// one; in builds for other hosts a call only takes its handle and keeps its callback.
#include "Bridge/BridgeService.h"

namespace crisp {

class OCBridge : public BridgeService<OCBridge> {
 public:
  static constexpr bool LogsMissingHandle = true;
  void SendToHost(const std::string& func, std::int64_t handle, const std::string& argJson);
};

}  // namespace crisp
