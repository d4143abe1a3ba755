#pragma once
// The service shape the three native bridges share: each is a service singleton on a scene object
// named after it ("JavaBridge", "JSBridge", "OCBridge") that the host answers through its
// "Response" and "Notify" host messages. A bridge class only says how a call reaches its host
// (SendToHost) and whether an answer without a waiting handle is logged (LogsMissingHandle).
// Main thread only.
#include <cstdint>
#include <string>

#include "Bridge/BridgeCalls.h"
#include "Library/Core/MonoSingleton.h"

namespace crisp {

template <class Bridge>
class BridgeService : public MonoSingleton<Bridge> {
 public:
  using Callback = BridgeCalls::Callback;

  // Consumes a handle; `cb` (optional) receives the answer's whole JSON text later.
  void Call(const std::string& func, const std::string& argJson, Callback cb = {}) {
    const std::int64_t handle = calls.Register(std::move(cb));
    static_cast<Bridge*>(this)->SendToHost(func, handle, argJson);
  }
  template <class T>
  void Call(const std::string& func, const T* arg, Callback cb = {}) {
    Call(func, BridgeCalls::ArgumentJson(arg), std::move(cb));
  }
  void Response(const std::string& content) { calls.Response(content, Bridge::LogsMissingHandle); }
  void Notify(const std::string& content) { BridgeCalls::Notify(content); }

  const BridgeCalls& state() const { return calls; }

 private:
  BridgeCalls calls;
};

}  // namespace crisp
