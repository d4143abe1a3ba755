// Checking OpenGL ES calls. In authoring builds every call made through GL_CHECK is followed by
// glGetError, and a failure is logged as an error naming the call ("glTexImage2D: GL_INVALID_ENUM").
// Shipped builds skip the query (it stalls pipelined drivers) and make the plain call.
#pragma once

#include <GLES3/gl3.h>

#include <string_view>

namespace crisp::platform {

// Logs "<call>: <error name>" for each pending GL error; true when there was none.
bool CheckGlErrors(std::string_view call);
// Name of a GL error code ("GL_INVALID_VALUE"); "GL error 0x...." for unknown codes.
std::string_view GlErrorName(GLenum code);

}  // namespace crisp::platform

#ifdef CRISP_SHIPPED
#define GL_CHECK(call) (call)
#else
#define GL_CHECK(call)                              \
  do {                                              \
    call;                                           \
    ::crisp::platform::CheckGlErrors(#call);        \
  } while (false)
#endif
