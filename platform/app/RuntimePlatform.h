// Which platform the process runs on. Desktop players and authoring tools are told apart because
// native bridges and content paths behave differently in the authoring tools.
#pragma once

#include <string_view>

namespace crisp::platform {

enum class RuntimePlatform : int {
  Android,
  IPhonePlayer,   // iOS
  WebGLPlayer,    // a browser page (also the Telegram mini-app host)
  LinuxPlayer,
  WindowsPlayer,
  OSXPlayer,
  LinuxEditor,    // the authoring tools
  WindowsEditor,
  OSXEditor,
};

constexpr bool IsEditor(RuntimePlatform p) {
  return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
}
constexpr bool IsDesktopPlayer(RuntimePlatform p) {
  return p == RuntimePlatform::LinuxPlayer || p == RuntimePlatform::WindowsPlayer || p == RuntimePlatform::OSXPlayer;
}

std::string_view RuntimePlatformName(RuntimePlatform p);

}  // namespace crisp::platform
