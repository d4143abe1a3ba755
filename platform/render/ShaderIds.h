// Stable integer ids of shader property and keyword names: the same name gives the same id for
// the whole process, so passes take their ids once and compare ints per frame.
// Main thread only (the render pipeline's thread).
#pragma once

#include <string>
#include <string_view>

namespace crisp::platform {

class ShaderIds {
 public:
  ShaderIds() = delete;
  // Never fails; a new name gets the next id (ids start at 1, 0 is "no property").
  static int PropertyToID(std::string_view name);
  // The name of an id handed out before; empty for unknown ids.
  static const std::string& NameOf(int id);
};

}  // namespace crisp::platform
