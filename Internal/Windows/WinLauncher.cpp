/*
 * Serves a queue of window requests, one at a time. Opening the launcher, or opening it again
 * while it is up, adds a request; Execute starts loading the head, OnCreated opens the result and
 * tells the requester, and Forward drops the head and starts the next. The head stays in `works`
 * while it is served, which is how a newcomer knows to wait.
 */
#include "Internal/Windows/WinLauncher.h"

#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysWindow.h"
#include "Library/Core/TickBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace crisp {

BindingWinLauncher::BindingWinLauncher(platform::GameObject* go) : ViewBinding(go) {
  rtContent = Find<platform::RectTransform>("Content");
  imageCircle = Find<platform::ui::Image>("Content/Circle");
  textProgress = Find<platform::ui::Text>("Content/Progress");
}

void WinLauncher::OpenInstance(const std::string& windowPath, OpenWindowArgPtr arg) {
  OpenInstance({}, windowPath, std::move(arg));
}

void WinLauncher::OpenInstance(std::function<void(ViewWindow*)> cb, const std::string& windowPath,
                               OpenWindowArgPtr arg) {
  auto request = std::make_shared<LauncherArg>();
  request->windowPath = windowPath;
  request->arg = std::move(arg);
  request->cb = std::move(cb);
  SysWindow::Instance()->OpenWindow(Path, request);
}

void WinLauncher::PostCreate() {
  // The bindings must exist before any request arrives, since Execute reaches the spinner through
  // them.
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinLauncher>(gameObject());
  StartSpinner(this, bindings->imageCircle, &angle_);
}

void WinLauncher::PostOpen(const OpenWindowArgPtr& arg) {
  ViewWindow::PostOpen(arg);
  Enqueue(arg);
}

void WinLauncher::OnReOpen(const OpenWindowArgPtr& arg) {
  ViewWindow::OnReOpen(arg);
  Enqueue(arg);
}

void WinLauncher::Enqueue(const OpenWindowArgPtr& arg) {
  auto request = std::dynamic_pointer_cast<LauncherArg>(arg);
  if (!request) {
    Log::Error("WinLauncher: opened without a LauncherArg; nothing to open");
    return;
  }
  works.Add(std::move(request));
  // A count of 1 means the queue was idle and this request starts now. With 2 or more a load is
  // under way, and Forward will get to it.
  if (works.Count() < 2) Execute();
}

void WinLauncher::Execute() {
  const std::shared_ptr<LauncherArg> head = works[0];
  ShowContent(false);
  // The spinner content stays hidden for the first half second, so quick loads don't flash it.
  TickBehaviour::Get(gameObject(), true)
      ->Delay(0.5f, [ref = platform::WeakRef<WinLauncher>(this)](const platform::Value&) {
        if (WinLauncher* live = ref.get()) live->ShowContent(true);
      });
  // The weak reference travels as user data, so a load that ends after the launcher is destroyed
  // does nothing.
  SysWindow::Instance()->CreateWindowAsync(
      head->windowPath,
      [](ViewWindow* window, const platform::Value& userData) {
        auto* self = std::any_cast<platform::WeakRef<WinLauncher>>(&userData);
        if (self != nullptr && self->get() != nullptr) self->get()->OnCreated(window);
      },
      platform::WeakRef<WinLauncher>(this));
}

void WinLauncher::OnCreated(ViewWindow* window) {
  if (works.Count() == 0) return;  // closed meanwhile: the queue was dropped
  // This copy keeps the request alive if opening the window or its callback closes the launcher
  // and empties the queue.
  const std::shared_ptr<LauncherArg> head = works[0];
  if (window != nullptr) window->Open(head->arg);
  // Called for a failed load too, with null, and the queue moves on either way.
  if (head->cb) head->cb(window);
  Forward();
}

void WinLauncher::Forward() {
  // Checked again because the callback may have emptied the queue.
  if (works.Count() > 0) works.RemoveAt(0);
  if (works.Count() > 0) {
    Execute();
    return;
  }
  // Cancels the pending half-second delay, which would otherwise show the spinner with nothing
  // loading. The rotation ticks on the circle's own object.
  TickBehaviour::Get(gameObject(), true)->StopTick();
  ShowContent(false);
}

// Emptying the queue here is what OnCreated tests for when a load finishes after the close.
void WinLauncher::PreClose() {
  while (works.Count() > 0) works.RemoveAt(works.Count() - 1);
  ViewWindow::PreClose();
}

void WinLauncher::ShowContent(bool shown) {
  if (bindings->rtContent != nullptr) SetActive(bindings->rtContent->gameObject(), shown);
}

}  // namespace crisp
