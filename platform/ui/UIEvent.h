// A typed UI event (none, bool, float, int, text, 2D vector...): listeners are added and removed
// by the id AddListener returns; a listener added twice is called twice. Invoke calls them in the
// order they were added; a listener may add or remove listeners (the change applies from the
// next Invoke) and a failing one is logged without stopping the others.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Debug.h"
#include "platform/math/Vector2.h"

namespace crisp::platform::ui {

using ListenerId = std::uint64_t;

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    listeners_.push_back({++nextId_, std::move(listener)});
    return nextId_;
  }
  // False when no listener has that id.
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    const auto snapshot = listeners_;  // listeners may change the list
    for (const auto& [id, listener] : snapshot) {
      try {
        listener(args...);
      } catch (...) {
        Debug::LogException(std::current_exception());
      }
    }
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextId_ = 0;
};

using UIEventNone = UIEvent<>;
using UIEventBool = UIEvent<bool>;
using UIEventFloat = UIEvent<float>;
using UIEventInt = UIEvent<int>;
using UIEventText = UIEvent<const std::string&>;
using UIEventVector2 = UIEvent<Vector2>;

}  // namespace crisp::platform::ui
