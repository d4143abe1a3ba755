#pragma once
// The protocol the three native bridges share: handles for outgoing calls, answers routed back
// to the callback of their handle, notifications published on the bus under the name the host
// gives. Each bridge service (JavaBridge, JSBridge, OCBridge) owns one of these.
//
// Main thread only. A callback runs at most once; it may make further calls.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace crisp {

class BridgeCalls {
 public:
  using Callback = std::function<void(const std::string& content)>;

  // Hands out the next handle and keeps `cb` (when given) under it.
  std::int64_t Register(Callback cb);
  // Routes an answer to its callback. `logMissingHandle`: log "No handle" when the answer carries
  // no handle or one that is not waiting.
  void Response(const std::string& content, bool logMissingHandle);
  // Publishes a notification on channel 0 under the name in its "handle" member.
  static void Notify(const std::string& content);

  // The argument of a call as the host receives it: its JSON, or the empty text without one.
  template <class T>
  static std::string ArgumentJson(const T* arg);

  std::int64_t gen = 0;
  std::unordered_map<std::int64_t, Callback> handle2cb;

 private:
  static bool Parse(const std::string& content, nlohmann::json& out);
};

}  // namespace crisp

#include "platform/serialize/JsonRecord.h"

template <class T>
std::string crisp::BridgeCalls::ArgumentJson(const T* arg) {
  if (arg == nullptr) return std::string();
  return platform::ToJson(*arg);
}
