#include "Internal/Windows/WinMsgError.h"

#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace crisp {

namespace {

void SetText(platform::ui::Text* label, const std::string& text) {
  if (label != nullptr) label->SetText(text);
}

void ShowButton(platform::ui::Button* button, bool shown) {
  if (button != nullptr) SetActive(button->gameObject(), shown);
}

}  // namespace

BindingWinMsgError::BindingWinMsgError(platform::GameObject* go) : ViewBinding(go) {
  textTitle = Find<platform::ui::Text>("FramePop/Title/TextTitle");
  buttonCancel = Find<platform::ui::Button>("FramePop/Buttons/ButtonCancel");
  textCancel = Find<platform::ui::Text>("FramePop/Buttons/ButtonCancel/TextCancel");
  buttonSure = Find<platform::ui::Button>("FramePop/Buttons/ButtonSure");
  textSure = Find<platform::ui::Text>("FramePop/Buttons/ButtonSure/TextSure");
  textContent = Find<platform::ui::Text>("FramePop/Content/TxtContent");
}

void WinMsgError::OpenInstance(std::shared_ptr<MsgErrorArg> arg) { SysWindow::Instance()->OpenWindow(Path, std::move(arg)); }

void WinMsgError::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinMsgError>(gameObject());
}

void WinMsgError::PostOpen(const OpenWindowArgPtr& openArg) {
  ViewWindow::PostOpen(openArg);
  arg = std::dynamic_pointer_cast<MsgErrorArg>(openArg);
  if (!arg) {
    Log::Error("WinMsgError: opened without a MsgErrorArg; showing an empty message");
    arg = std::make_shared<MsgErrorArg>();
  }
  SetText(bindings->textTitle, arg->title);
  SetText(bindings->textContent, arg->content);
  SetText(bindings->textSure, arg->button1);
  SetText(bindings->textCancel, arg->button2);
  ShowButton(bindings->buttonSure, !arg->button1.empty());
  ShowButton(bindings->buttonCancel, !arg->button2.empty());
}

void WinMsgError::OnButtonClickSure(platform::GameObject*) { Answer(true); }

void WinMsgError::OnButtonClickCancel(platform::GameObject*) { Answer(false); }

void WinMsgError::Answer(bool confirmed) {
  if (!opened) return;  // a second click in the frame that closed the box
  // Kept aside: the callback may open the box again, which hands this window a new argument.
  std::shared_ptr<MsgErrorArg> answered = arg;
  Close();
  if (answered && answered->callback) answered->callback(confirmed);
}

}  // namespace crisp
