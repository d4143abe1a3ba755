// Text form of the calling thread's stack, one frame a line ("function (module+offset)").
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace crisp::platform {

// Captures the current stack below this call, leaving out the innermost frames whose symbol begins
// with one of `skipLeading` (the logging machinery itself, whose depth depends on inlining).
// Safe on any thread; allocates. Frames whose symbol is unknown show the module and offset.
std::string CaptureStackTrace(std::initializer_list<std::string_view> skipLeading = {});

}  // namespace crisp::platform
