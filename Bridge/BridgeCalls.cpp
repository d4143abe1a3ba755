/*
 * Matches answers from a native host to the callbacks of the calls that asked for them. Register
 * files a callback under a fresh number, and Response reads that number back from the answer's
 * "handle" member and runs the callback. Notify shares the parsing but leaves the map alone and
 * passes the text on to SysNotify.
 */
#include "Bridge/BridgeCalls.h"

#include "Library/Core/Log.h"
#include "Library/Core/SysNotify.h"
#include "platform/log/Debug.h"
#include "platform/serialize/JsonDocument.h"

namespace crisp {

std::int64_t BridgeCalls::Register(Callback cb) {
  const std::int64_t handle = gen++;
  // A call without a callback still uses up a number but leaves no entry, so its answer is later
  // treated like one with an unknown handle.
  if (cb) handle2cb[handle] = std::move(cb);
  return handle;
}

bool BridgeCalls::Parse(const std::string& content, nlohmann::json& out) {
  std::string error;
  auto parsed = platform::ParseJson(content, &error);
  if (!parsed) {
    platform::Debug::LogExceptionMessage("bridge message is not JSON: " + error);
    return false;
  }
  out = std::move(*parsed);
  return true;
}

void BridgeCalls::Response(const std::string& content, bool logMissingHandle) {
  nlohmann::json message;
  if (!Parse(content, message)) return;
  const nlohmann::json* member = platform::JsonMember(message, "handle");
  const auto handle = member ? platform::JsonAsInt64(*member) : std::nullopt;
  // A missing member, a value that gives no integer and an unknown number all end at end().
  const auto it = handle ? handle2cb.find(*handle) : handle2cb.end();
  if (it == handle2cb.end()) {
    if (logMissingHandle) Log::Error("No handle");
    return;
  }
  // Taken out before the call: each answer reaches its callback once, even if the callback
  // re-enters the bridge.
  Callback cb = std::move(it->second);
  handle2cb.erase(it);
  try {
    cb(content);
  } catch (const std::exception& failure) {
    platform::Debug::LogException(failure);
  }
}

void BridgeCalls::Notify(const std::string& content) {
  nlohmann::json message;
  if (!Parse(content, message)) return;
  const nlohmann::json* member = platform::JsonMember(message, "handle");
  if (member == nullptr) return;
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, platform::JsonAsText(*member), NotifyArg(content));
}

}  // namespace crisp
