#pragma once
// The bridge to the browser host: calls go to the page's host function when the embedding installed one (HostFunctions); in builds for other hosts a
// call only takes its handle and keeps its callback. Answers come back through this object's
// "Response" and "Notify" (host messages to the scene object "JSBridge"). Main thread only.
#include <string>

#include "Bridge/BridgeCalls.h"
#include "Library/Core/MonoSingleton.h"

namespace crisp {

class JSBridge : public MonoSingleton<JSBridge> {
 public:
  using Callback = BridgeCalls::Callback;

  void Call(const std::string& func, const std::string& argJson, Callback cb = {});
  template <class T>
  void Call(const std::string& func, const T* arg, Callback cb = {}) {
    Call(func, BridgeCalls::ArgumentJson(arg), std::move(cb));
  }
  void Response(const std::string& content) { calls.Response(content, false); }
  void Notify(const std::string& content) { BridgeCalls::Notify(content); }

  const BridgeCalls& state() const { return calls; }

 private:
  BridgeCalls calls;
};

}  // namespace crisp
