/*
 * Replaces the process-wide screen size after checking that width and height are positive.
 */
#include "platform/graphics/Screen.h"

#include "platform/core/Contract.h"

namespace crisp::platform {

void Screen::SetSize(int width, int height) {
  Expect(width > 0 && height > 0, "the screen needs a positive size");
  width_ = width;
  height_ = height;
}

}  // namespace crisp::platform
