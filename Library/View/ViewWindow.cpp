/*
 * Runs a window's opening, closing and teardown, and passes bus messages to the components beside
 * it. Open, Close and the like go to SysWindow, which calls back into the hooks here. `opened`
 * lets PreClose run for a close or a destroy, whichever comes first, and `opening_` numbers the
 * openings so that late close actions can be told apart. Handlers are found by name in
 * ViewHandlerRegistry, and what they throw is logged.
 */
#include "Library/View/ViewWindow.h"

#include <exception>

#include "Library/Core/NotifyMessage.h"
#include "Library/Core/ProfilerSampleScrope.h"
#include "Library/Core/SysWindow.h"
#include "Library/View/ViewHandlers.h"
#include "platform/log/Debug.h"
#include "platform/ui/GraphicRaycaster.h"

namespace crisp {

namespace {

// Open and close methods are the window's to fail: reported, and the caller goes on.
void InvokeGuarded(const ViewHandler& handler, ViewWindow* window, platform::Args args) {
  try {
    handler.invoke(window, args);
  } catch (const std::exception& failure) {
    try {
      // Throws the nested cause if there is one, and the catch below logs that instead of the
      // wrapper; otherwise it returns and the failure itself is logged.
      std::rethrow_if_nested(failure);
      platform::Debug::LogException(failure, window);
    } catch (...) {
      platform::Debug::LogException(std::current_exception(), window);
    }
  } catch (...) {
    platform::Debug::LogException(std::current_exception(), window);
  }
}

}  // namespace

void ViewWindow::SetLayer(int32_t value) {
  layer = value;
  // Existing may return null; the layer is then just stored.
  if (SysWindow* windows = SysWindow::Existing()) windows->MarkDirty();
}

void ViewWindow::Open(const OpenWindowArgPtr& arg) { SysWindow::Instance()->OpenWindowInternal(this, arg); }
void ViewWindow::Hide() { SysWindow::Instance()->HideWindowInternal(this); }
void ViewWindow::Show() { SysWindow::Instance()->ShowWindowInternal(this); }
void ViewWindow::Close() { SysWindow::Instance()->CloseWindowInternal(this); }
void ViewWindow::Destroy() { SysWindow::Instance()->DestroyWindowInternal(this); }

void ViewWindow::SetHitTest(bool enabled) {
  auto* raycaster = gameObject()->GetOrAddComponent<platform::ui::GraphicRaycaster>();
  raycaster->SetEnabled(enabled);
}

void ViewWindow::OnOpen(const OpenWindowArgPtr& arg) {
  // State is updated before the open method runs, so its handler finds the window open and its
  // object active.
  opened = true;
  ++opening_;
  gameObject()->SetActive(true);
  SetHitTest(true);
  if (!openMethod.empty()) {
    if (const ViewHandler* handler =
            ViewHandlerRegistry::Instance().Find(this, HandlerRole::OpenMethod, "OpenMethod" + openMethod)) {
      InvokeGuarded(*handler, this, {});
    }
  }
  PostOpen(arg);
}

void ViewWindow::OnClose() {
  if (opened) {
    // Cleared before PreClose, so a destroy reached from there or from below does not run it
    // again.
    opened = false;
    PreClose();
    UnlistenAll();
  }
  SetHitTest(false);
  const ViewHandler* handler =
      closeMethod.empty() ? nullptr
                          : ViewHandlerRegistry::Instance().Find(this, HandlerRole::CloseMethod, "CloseMethod" + closeMethod);
  // Without a close method, or with one that has no registered handler, the window is destroyed at
  // once. Otherwise that is left to the action passed to the handler.
  if (handler == nullptr) {
    Destroy();
    return;
  }
  // The action belongs to this opening of this window: a late call after the window was
  // destroyed, or opened again meanwhile, must not destroy what is there now.
  platform::WeakRef<ViewWindow> self(this);
  const uint64_t closedOpening = opening_;
  std::function<void()> done = [self, closedOpening]() {
    ViewWindow* window = self.get();
    // `opened` alone is not enough: if the window closes in opening 1, reopens as 2 and closes
    // again, a late action from 1 finds it closed, but 2 differs from 1 and nothing happens.
    if (window == nullptr || window->opened || window->opening_ != closedOpening) return;
    window->Destroy();
  };
  const platform::Value argument(done);
  InvokeGuarded(*handler, this, platform::Args(&argument, 1));
}

void ViewWindow::OnDestroyA() {
  if (opened) {
    opened = false;
    PreClose();
  }
  // Whether or not it was open: a destroyed window leaves the bus.
  UnlistenAll();
  PreDestroy();
}

void ViewWindow::Listen(int64_t id) {
  notifyids.push_back(id);
  subscriptions_.emplace_back(id, static_cast<IObserver*>(this));
}

void ViewWindow::UnlistenAll() {
  for (NotifySubscription& subscription : subscriptions_) subscription.Reset();
  subscriptions_.clear();
  notifyids.clear();
}

void ViewWindow::OnNotify(NotifyMessage* message) {
  ProfilerSampleScrope sample("ViewWindow.OnNotify");
  ViewHandlerRegistry& registry = ViewHandlerRegistry::Instance();
  const platform::Value argument(message);
  platform::GameObject* go = gameObject();
  for (int i = 0; i < go->componentCount(); ++i) {
    platform::Component* component = go->GetComponentAtIndex(i);
    const ViewHandler* handler = registry.Find(component, HandlerRole::Notification, message->name());
    if (handler == nullptr) continue;
    // Caught per component, so one failing handler does not keep the message from the rest.
    try {
      handler->invoke(component, platform::Args(&argument, 1));
    } catch (...) {
      platform::Debug::LogException(std::current_exception(), component);
    }
    // A handler may have destroyed components; stop at the list's new end.
    if (i >= go->componentCount()) break;
  }
}

void ViewWindow::OnDestroy() {
  // Covers a window whose object is destroyed without OnDestroyA; after that hook the list is
  // already empty and this does nothing.
  UnlistenAll();
  ViewBase::OnDestroy();
}

}  // namespace crisp
