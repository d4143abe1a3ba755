#include "platform/graphics/GlCheck.h"

#include <fmt/format.h>

#include <string>

#include "platform/log/Debug.h"

namespace crisp::platform {

std::string_view GlErrorName(GLenum code) {
  switch (code) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error";
  }
}

bool CheckGlErrors(std::string_view call) {
  bool clean = true;
  // A lost context keeps reporting errors; a bounded loop keeps us from spinning on it.
  for (int i = 0; i < 8; ++i) {
    GLenum code = glGetError();
    if (code == GL_NO_ERROR) break;
    clean = false;
    // Only the function name: the argument text of the call adds noise, not information.
    std::string_view name = call.substr(0, call.find('('));
    Debug::LogError(fmt::format("{}: {} (0x{:04X})", name, GlErrorName(code), code));
  }
  return clean;
}

}  // namespace crisp::platform
