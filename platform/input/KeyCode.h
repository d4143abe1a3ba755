// Keys the framework and its widgets read. Letters and digits arrive as text (Input::inputString);
// these are the keys with a meaning of their own.
#pragma once

#include <cstdint>

namespace crisp::platform {

enum class KeyCode : std::uint16_t {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,  // the device back button reports as Escape
  Space,
  Delete,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  Home,
  End,
  PageUp,
  PageDown,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  KeypadEnter,
  Count
};

}  // namespace crisp::platform
