// The open argument of the message box ("UI/Window/WinMsgError"): texts and the callback that
// gets true for the confirm button, false for the cancel button. An empty button text hides that
// button.
#pragma once

#include <functional>
#include <string>

#include "Library/View/OpenWindowArg.h"

namespace crisp {

struct MsgErrorArg : OpenWindowArg {
  std::string title = "Error";
  std::string content;
  std::string button1 = "OK";
  std::string button2 = "Cancel";
  std::function<void(bool)> callback;
};

}  // namespace crisp
