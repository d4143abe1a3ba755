// The handlers a widget view connected to its component's events, so the view can disconnect
// them when it goes: a click after the view is destroyed must not call into it. Disconnecting
// after the component itself has gone does nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/ui/UIEvent.h"

namespace crisp {

class WidgetConnection {
 public:
  WidgetConnection() = default;
  WidgetConnection(const WidgetConnection&) = delete;
  WidgetConnection& operator=(const WidgetConnection&) = delete;
  ~WidgetConnection() { DisconnectAll(); }

  // Adds `listener` to the event `event` of `component` (a member of it).
  template <class C, class... A, class F>
  void Connect(C* component, platform::ui::UIEvent<A...> C::*event, F&& listener) {
    if (component == nullptr) return;
    const platform::ui::ListenerId id = (component->*event).AddListener(std::forward<F>(listener));
    platform::WeakRef<C> owner(component);
    disconnects_.push_back([owner, event, id]() {
      if (C* live = owner.get()) (live->*event).RemoveListener(id);
    });
  }
  void DisconnectAll() {
    std::vector<std::function<void()>> pending = std::move(disconnects_);
    disconnects_.clear();
    for (auto& disconnect : pending) disconnect();
  }
  bool connected() const { return !disconnects_.empty(); }

 private:
  std::vector<std::function<void()>> disconnects_;
};

}  // namespace crisp
