#pragma once
// The functions a native host offers the game: what an Android activity, an iOS host or a browser
// page puts behind the framework's outgoing calls. The embedding (JNI glue, the iOS shell, the
// web page's bindings) installs them once at start-up; a desktop build installs none, and tests
// install their own. An empty function means "this host does not offer it".
//
// Main thread only: install before the first call, and call only from the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace crisp::platform {

struct HostFunctions {
  // Android: calls `method` of the player's current activity with (function name, handle, JSON).
  // Raises std::exception when the host cannot make the call (no activity, a Java exception).
  std::function<void(std::string_view method, std::string_view function, std::int64_t handle, std::string_view json)>
      androidActivityCall;
  // iOS and browser hosts: the same call into the host's own function.
  std::function<void(std::string_view function, std::int64_t handle, std::string_view json)> iosCall;
  std::function<void(std::string_view function, std::int64_t handle, std::string_view json)> browserCall;
  // The mini-app host page's functions.
  std::function<std::string()> getSafeAreaInset;
  std::function<std::string()> getContentSafeAreaInset;
  std::function<std::string()> getPlatform;
  std::function<void(std::int32_t)> vibrate;
};

void SetHostFunctions(HostFunctions functions);
const HostFunctions& GetHostFunctions();

}  // namespace crisp::platform
