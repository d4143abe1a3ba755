// Text form of the calling thread's stack, one frame a line ("function (module+offset)").
#pragma once

#include <string>

namespace crisp::platform {

// Captures the current stack, leaving out the innermost `skipFrames` frames above this call.
// Safe on any thread; allocates. Frames whose symbol is unknown show the module and offset.
std::string CaptureStackTrace(int skipFrames = 0);

}  // namespace crisp::platform
