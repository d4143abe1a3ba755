// Window classes for the tests: they record their hooks in `trace` and register a few handlers
// under each role, beside a public method that is registered under none.
#pragma once

#include <functional>
#include <string>

#include "Library/View/ViewHandlers.h"
#include "Library/View/ViewWindow.h"
#include "WindowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Reflect.h"

namespace crisp::testing {

// Carries a text that shows up in the PostOpen line of the trace, which proves that the argument
// reached the window.
struct ProbeArg : OpenWindowArg {
  explicit ProbeArg(std::string t) : text(std::move(t)) {}
  std::string text;
};

class WinProbe : public ViewWindow {
 public:
  // The note comes before the throw, so the trace shows that the hook ran even when it fails.
  void PostCreate() override {
    Note("PostCreate");
    if (failHooks) throw std::runtime_error("PostCreate failed");
  }
  // A missing argument and one of another type both cast to null and leave the bare "PostOpen".
  // The callback runs before the throw, so what it requests is still made when the hook fails.
  void PostOpen(const OpenWindowArgPtr& arg) override {
    auto* probe = dynamic_cast<ProbeArg*>(arg.get());
    Note("PostOpen" + (probe != nullptr ? " " + probe->text : std::string()));
    if (onPostOpen) onPostOpen();
    if (failHooks) throw std::runtime_error("PostOpen failed");
  }
  void OnReOpen(const OpenWindowArgPtr&) override { Note("OnReOpen"); }
  void PreClose() override { Note("PreClose"); }
  void PreDestroy() override { Note("PreDestroy"); }
  void OnHide() override { Note("OnHide"); }
  void OnShow() override { Note("OnShow"); }

  // Registered handlers.
  void OnButtonClickSure(platform::GameObject* button) { Note("OnButtonClickSure " + button->name()); }
  void MsgOnStartLoading(NotifyMessage* message) { Note("MsgOnStartLoading " + message->name()); }
  void OpenMethodFade() { Note("OpenMethodFade"); }
  // Keeps the action instead of calling it, so that the test decides when the closing animation is
  // over. Closing again replaces the kept action.
  void CloseMethodFade(std::function<void()> done) {
    Note("CloseMethodFade");
    closeDone = std::move(done);
  }
  // Widget events, recorded with their values.
  void OnValue(platform::GameObject* go, platform::Value value) { Note("OnValue " + go->name() + " " + Describe(value)); }
  void OnSound(platform::GameObject* go, platform::Value) { Note("OnSound " + go->name()); }
  void OnStick(platform::GameObject* go, platform::Vector2 axis) {
    Note("OnStick " + go->name() + " " + std::to_string(axis.x) + "," + std::to_string(axis.y));
  }
  void OnItemClicked(platform::Component* list, platform::Value item, platform::GameObject* go) {
    Note("OnItemClicked " + list->gameObject()->name() + " " + go->name());
    (void)item;
  }

  // Public, but no handler of any role.
  void Secret() { Note("Secret"); }
  // Registered as an event below, so that a test can follow an exception from a handler to the
  // log.
  void Explode(platform::GameObject*) { throw std::runtime_error("handler failed"); }

  // Static because PostCreate runs before a test can get hold of the window. It applies to all
  // probes until it is set back, so a test must reset it.
  static inline bool failHooks = false;
  std::function<void()> onPostOpen;
  std::function<void()> closeDone;

 private:
  // The path comes first because several windows of this class write to the same trace.
  void Note(const std::string& what) { trace.push_back(path + " " + what); }
  // Types are matched exactly, one after another. Text is quoted so that an empty string stays
  // visible as '', and floats get six decimals, so 0.5 reads 0.500000.
  static std::string Describe(const platform::Value& v) {
    if (auto* b = std::any_cast<bool>(&v)) return *b ? "true" : "false";
    if (auto* f = std::any_cast<float>(&v)) return std::to_string(*f);
    if (auto* i = std::any_cast<int32_t>(&v)) return std::to_string(*i);
    if (auto* t = std::any_cast<std::string>(&v)) return "'" + *t + "'";
    return "?";
  }
};

// A second component on a window object that also handles a notification.
class LoadingListener : public platform::MonoBehaviour {
 public:
  // Counts deliveries instead of tracing them, which shows that a plain component beside the
  // window is reached as well.
  void MsgOnStartLoading(NotifyMessage*) { ++count; }
  int count = 0;
};

inline void RegisterProbeWindows() {
  // Secret is known to reflection but has no role below, so the tests can show that being
  // reflected does not make a method callable as a handler.
  platform::Reflect<WinProbe>("WinProbe").Base<ViewWindow>().Method<&WinProbe::Secret>("Secret");
  platform::Reflect<LoadingListener>("LoadingListener").Base<platform::MonoBehaviour>();
  // Handlers are looked up by role and registered name, not by method name: OnSound serves two
  // event names and OnStick three.
  ViewHandlers<WinProbe>()
      .Base<ViewWindow>()
      .Event<&WinProbe::OnButtonClickSure>("OnButtonClickSure")
      .Event<&WinProbe::Explode>("Explode")
      .Event<&WinProbe::OnValue>("OnValue")
      .Event<&WinProbe::OnSound>("OnPlayToggleSound")
      .Event<&WinProbe::OnSound>("OnPlayDropdownSound")
      .Event<&WinProbe::OnStick>("OnJoystickBegin")
      .Event<&WinProbe::OnStick>("OnJoystickMove")
      .Event<&WinProbe::OnStick>("OnJoystickEnd")
      .Event<&WinProbe::OnItemClicked>("OnItemClicked")
      .Notification<&WinProbe::MsgOnStartLoading>("MsgOnStartLoading")
      .OpenMethod<&WinProbe::OpenMethodFade>("OpenMethodFade")
      .CloseMethod<&WinProbe::CloseMethodFade>("CloseMethodFade");
  ViewHandlers<LoadingListener>().Notification<&LoadingListener::MsgOnStartLoading>("MsgOnStartLoading");
}

}  // namespace crisp::testing
