/*
 * Accepts a relative path only if each segment between slashes is a real name, so that joining it
 * to a folder stays inside that folder as far as the text tells.
 */
#include "platform/assets/ContentPath.h"

namespace crisp::platform {

bool IsSafeContentPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find('/', start);
    // For "ui/../a" the parts are "ui" and then "..", which is refused; "ui//a" fails on its empty
    // middle part.
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace crisp::platform
