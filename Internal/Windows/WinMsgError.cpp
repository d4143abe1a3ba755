/*
 * Fills a message box from its argument and reports which button was chosen. Opening copies the
 * texts into the labels, hides a button without text and lays out the row for the buttons that
 * remain. Both click handlers end in Answer, which closes the window first and calls the callback
 * after that. The argument is shared with the opener, so either side may keep it longer than the
 * other.
 */
#include "Internal/Windows/WinMsgError.h"

#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysWindow.h"
#include "platform/core/RectTransform.h"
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

// The button's share of the button row, from `from` to `to` of its width.
void PlaceButton(platform::ui::Button* button, float from, float to) {
  // Only the horizontal anchors change; the vertical ones are read back and kept, so the template
  // still decides the button's height.
  platform::RectTransform* rect = button != nullptr ? button->transform()->asRect() : nullptr;
  if (rect == nullptr) return;
  rect->SetAnchorMin({from, rect->anchorMin().y});
  rect->SetAnchorMax({to, rect->anchorMax().y});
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

void WinMsgError::OpenInstance(std::shared_ptr<MsgErrorArg> arg, WindowCallback opened) {
  SysWindow::Instance()->OpenWindow(Path, std::move(arg), std::move(opened));
}

void WinMsgError::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinMsgError>(gameObject());
}

void WinMsgError::PostOpen(const OpenWindowArgPtr& openArg) {
  ViewWindow::PostOpen(openArg);
  arg = std::dynamic_pointer_cast<MsgErrorArg>(openArg);
  // A null argument or one of another type is replaced by an empty one, so the lines below can
  // read it without checks. Both button texts are then empty and neither button is shown.
  if (!arg) {
    Log::Error("WinMsgError: opened without a MsgErrorArg; showing an empty message");
    arg = std::make_shared<MsgErrorArg>();
  }
  SetText(bindings->textTitle, arg->title);
  SetText(bindings->textContent, arg->content);
  SetText(bindings->textSure, arg->button1);
  SetText(bindings->textCancel, arg->button2);
  const bool sure = !arg->button1.empty(), cancel = !arg->button2.empty();
  ShowButton(bindings->buttonSure, sure);
  ShowButton(bindings->buttonCancel, cancel);
  // Two buttons share the row; one alone sits in its middle.
  PlaceButton(bindings->buttonCancel, sure ? 0.0f : 0.25f, sure ? 0.5f : 0.75f);
  // With both texts set, cancel spans 0 to 0.5 of the row and sure 0.5 to 1. With only one set,
  // that button spans 0.25 to 0.75, the same width as before but centred.
  PlaceButton(bindings->buttonSure, cancel ? 0.5f : 0.25f, cancel ? 1.0f : 0.75f);
}

void WinMsgError::OnButtonClickSure(platform::GameObject*) { Answer(true); }

void WinMsgError::OnButtonClickCancel(platform::GameObject*) { Answer(false); }

void WinMsgError::Answer(bool confirmed) {
  if (!opened) return;  // a second click in the frame that closed the box
  // Kept aside: the callback may open the box again, which hands this window a new argument.
  std::shared_ptr<MsgErrorArg> answered = arg;
  // The box closes before the callback runs; the other way round, this call would close a box that
  // the callback had just opened again.
  Close();
  if (answered && answered->callback) answered->callback(confirmed);
}

}  // namespace crisp
