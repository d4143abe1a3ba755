// The message box ("UI/Window/WinMsgError"): a title, a text and up to two buttons, from its
// MsgErrorArg. A button closes the box, then calls the argument's callback (true: the confirm
// button, false: the cancel button); a button whose text is empty is not shown.
#pragma once

#include <memory>

#include "Internal/Windows/MsgErrorArg.h"
#include "Library/Core/SysWindow.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

struct BindingWinMsgError : ViewBinding {
  explicit BindingWinMsgError(platform::GameObject* go);
  platform::ui::Text* textTitle = nullptr;
  platform::ui::Button* buttonCancel = nullptr;
  platform::ui::Text* textCancel = nullptr;
  platform::ui::Button* buttonSure = nullptr;
  platform::ui::Text* textSure = nullptr;
  platform::ui::Text* textContent = nullptr;
};

class WinMsgError : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinMsgError";

  // `opened` gets the window, or none when it could not be made.
  static void OpenInstance(std::shared_ptr<MsgErrorArg> arg, WindowCallback opened = {});

  std::unique_ptr<BindingWinMsgError> bindings;
  std::shared_ptr<MsgErrorArg> arg;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& openArg) override;

  void OnButtonClickSure(platform::GameObject* button);
  void OnButtonClickCancel(platform::GameObject* button);

 private:
  void Answer(bool confirmed);
};

}  // namespace crisp
