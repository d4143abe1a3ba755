#pragma once
// The bridge to the Android host: calls go to the "handleQuill" method of the player's current
// activity; the host answers through this object's "Response" and "Notify" (host messages to the
// scene object "JavaBridge"). Main thread only.
#include <string>

#include "Bridge/BridgeCalls.h"
#include "Library/Core/MonoSingleton.h"

namespace crisp {

class JavaBridge : public MonoSingleton<JavaBridge> {
 public:
  using Callback = BridgeCalls::Callback;

  // Consumes a handle; `cb` (optional) receives the answer's whole JSON text later.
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
