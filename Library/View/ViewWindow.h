// ViewWindow: the view at the root of a window. It carries the window's settings (layer, escape,
// open and close methods), runs the hooks the window manager (SysWindow) calls at each step, and
// turns notifications into calls of its components' notification handlers by message name.
//
// Order over a window opened and then closed without a close method:
//   PostCreate -> "MsgOnCreateWindow" -> OnOpen (activate, hit-test on, open method, PostOpen)
//   -> "MsgOnOpenWindow" -> OnClose (PreClose, UnlistenAll, hit-test off, Destroy -> OnDestroyA
//   -> PreDestroy -> "MsgOnDestroyWindow") -> "MsgOnCloseWindow".
//
// Names from templates and hosts reach only registered handlers (ViewHandlers.h): notifications
// the Notification role, "OpenMethod" + openMethod the OpenMethod role, "CloseMethod" +
// closeMethod the CloseMethod role (taking the completion action).
//
// Subscriptions are scoped (one NotifySubscription per Listen), and a destroyed window always
// leaves the bus, open or not. A close method's completion action destroys only the window and
// opening it was given for: invoked after the window was destroyed or opened again, it does
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Library/Core/IObserver.h"
#include "Library/Core/NotifySubscription.h"
#include "Library/View/OpenWindowArg.h"
#include "Library/View/ViewBase.h"

namespace crisp {

class NotifyMessage;

class ViewWindow : public ViewBase, public IObserver {
 public:
  static constexpr int32_t InstanceBindFlags = 52;

  int32_t layer = 0;
  std::string openMethod;
  std::string closeMethod;
  std::string script;
  bool escape = false;
  std::vector<int64_t> notifyids;
  int64_t openOrder = 0;
  std::string path;
  bool opened = false;

  std::string GetViewName() const override { return "ViewWindow"; }

  bool IsEscape() const { return escape; }
  int32_t GetLayer() const { return layer; }
  // Stores the layer and has the canvases re-sorted at the next late frame update.
  void SetLayer(int32_t value);
  const std::string& GetOpenMethod() const { return openMethod; }
  const std::string& GetCloseMethod() const { return closeMethod; }
  const std::string& GetScript() const { return script; }
  const std::string& GetPath() const { return path; }
  void SetPath(std::string value) { path = std::move(value); }
  bool IsOpen() const { return opened; }
  void SetOpenOrder(int64_t value) { openOrder = value; }
  int64_t GetOpenOrder() const { return openOrder; }

  // Hand the window to SysWindow's immediate steps at once, bypassing its request queue.
  virtual void Open(const OpenWindowArgPtr& arg);
  virtual void Hide();
  virtual void Show();
  virtual void Close();
  virtual void Destroy();

  // Hooks the window manager calls.
  virtual void OnOpen(const OpenWindowArgPtr& arg);
  virtual void OnClose();
  virtual void OnHide() {}
  virtual void OnShow() {}
  virtual void OnDestroyA();
  virtual void OnEscape() { Close(); }
  virtual void PostCreate() {}
  virtual void PreDestroy() {}
  virtual void PostOpen(const OpenWindowArgPtr& arg) { (void)arg; }
  virtual void OnReOpen(const OpenWindowArgPtr& arg) { (void)arg; }
  virtual void PreClose() {}

  // Subscribes the window to channel `id` (twice when called twice).
  void Listen(int64_t id);
  // Leaves every channel listened to, in order, and forgets them.
  void UnlistenAll();
  // Calls the notification handler named like the message on each component of the window's
  // scene object that has one.
  void OnNotify(NotifyMessage* message) override;

  // How many times the window has been opened (not re-opened); ties close actions to an opening.
  uint64_t opening() const { return opening_; }

 protected:
  void OnDestroy() override;

 private:
  void SetHitTest(bool enabled);
  std::vector<NotifySubscription> subscriptions_;
  uint64_t opening_ = 0;
};

}  // namespace crisp
