/*
 * Shows a spinner at once or after a delay. PostCreate starts the turning, and each PostOpen
 * decides anew when the content becomes visible, so the circle may already be turning while it is
 * hidden.
 */
#include "Internal/Windows/WinWait.h"

#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/SysWindow.h"
#include "Library/Core/TickBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"

namespace crisp {

BindingWinWait::BindingWinWait(platform::GameObject* go) : ViewBinding(go) {
  rtContent = Find<platform::RectTransform>("Content");
  imageCircle = Find<platform::ui::Image>("Content/Circle");
}

void WinWait::OpenInstance(std::shared_ptr<OpenWindowArgWait> arg) {
  SysWindow::Instance()->OpenWindow(Path, std::move(arg));
}

void WinWait::DestroyInstance() { SysWindow::Instance()->DestroyWindow(Path); }

void WinWait::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinWait>(gameObject());
  angle = 0;
  // The spinner gets the address of angle, so the value has to live in the window and not in a
  // local variable.
  StartSpinner(this, bindings->imageCircle, &angle);
}

void WinWait::PostOpen(const OpenWindowArgPtr& arg) {
  ViewWindow::PostOpen(arg);
  auto* wait = dynamic_cast<OpenWindowArgWait*>(arg.get());
  const float delay = wait != nullptr ? wait->delay : 0;
  platform::GameObject* content = bindings->rtContent != nullptr ? bindings->rtContent->gameObject() : nullptr;
  // This hides as well as shows: a window opened again with a delay may still have its content
  // visible from the last time. No argument counts as a delay of 0.
  SetActive(content, delay == 0);
  if (delay > 0) {
    TickBehaviour::Get(gameObject(), true)
        ->Delay(delay, [ref = platform::WeakRef<WinWait>(this)](const platform::Value&) {
          // The window may be destroyed before the delay is over.
          if (WinWait* live = ref.get(); live != nullptr && live->bindings->rtContent != nullptr)
            SetActive(live->bindings->rtContent->gameObject(), true);
        });
  }
  OnReOpen(arg);
}

}  // namespace crisp
