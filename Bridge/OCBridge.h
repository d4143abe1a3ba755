#pragma once
// The bridge to the iOS host: calls go to the host's function when the embedding installed one (HostFunctions); in builds for other hosts a
// call only takes its handle and keeps its callback. Answers come back through this object's
// "Response" and "Notify" (host messages to the scene object "OCBridge"). Main thread only.
#include <string>

#include "Bridge/BridgeCalls.h"
#include "Library/Core/MonoSingleton.h"

namespace crisp {

class OCBridge : public MonoSingleton<OCBridge> {
 public:
  using Callback = BridgeCalls::Callback;

  void Call(const std::string& func, const std::string& argJson, Callback cb = {});
  template <class T>
  void Call(const std::string& func, const T* arg, Callback cb = {}) {
    Call(func, BridgeCalls::ArgumentJson(arg), std::move(cb));
  }
  void Response(const std::string& content) { calls.Response(content, true); }
  void Notify(const std::string& content) { BridgeCalls::Notify(content); }

  const BridgeCalls& state() const { return calls; }

 private:
  BridgeCalls calls;
};

}  // namespace crisp
