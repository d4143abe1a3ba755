#pragma once
// The bridge to the browser host: calls go to the page's host function, when the embedding installed
// one; in builds for other hosts a call only takes its handle and keeps its callback.
#include "Bridge/BridgeService.h"

namespace crisp {

class JSBridge : public BridgeService<JSBridge> {
 public:
  static constexpr bool LogsMissingHandle = false;
  void SendToHost(const std::string& func, std::int64_t handle, const std::string& argJson);
};

}  // namespace crisp
