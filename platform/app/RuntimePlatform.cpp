/*
 * Maps a platform value to a fixed name whose view refers to a string literal and so stays valid
 * for the whole process.
 */
#include "platform/app/RuntimePlatform.h"

namespace crisp::platform {

std::string_view RuntimePlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    case RuntimePlatform::WindowsEditor: return "WindowsEditor";
    case RuntimePlatform::OSXEditor: return "OSXEditor";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return "LinuxPlayer";
}

}  // namespace crisp::platform
