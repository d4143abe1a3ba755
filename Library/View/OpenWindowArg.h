// The marker of a window's open argument. Each window class defines its argument record deriving
// from it and reads it in OnOpen, OnReOpen and PostOpen. Shared: a window may keep its argument.
#pragma once

#include <memory>

namespace crisp {

class OpenWindowArg {
 public:
  virtual ~OpenWindowArg() = default;
};

using OpenWindowArgPtr = std::shared_ptr<OpenWindowArg>;

}  // namespace crisp
