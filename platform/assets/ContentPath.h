// Checks of content paths before they become file paths: a resource or scene name may not leave
// its folder (no absolute paths, no "..", no backslashes, no empty segments).
#pragma once

#include <string_view>

namespace crisp::platform {

bool IsSafeContentPath(std::string_view path);

}  // namespace crisp::platform
