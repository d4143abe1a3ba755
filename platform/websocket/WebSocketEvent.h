// A list of handlers for one WebSocket event, added and removed one by one.
// Thread: main thread only. A handler may add or remove handlers (its own included) while the
// event is being delivered: a removed handler is not called again, an added one from the next
// delivery on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace crisp::platform {

using WebSocketHandlerId = std::uint64_t;  // 0 is never a valid id

template <typename... Args>
class WebSocketEvent {
 public:
  using Handler = std::function<void(Args...)>;

  WebSocketHandlerId Add(Handler handler) {
    entries_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }

  void Remove(WebSocketHandlerId id) {
    for (Entry& entry : entries_) {
      if (entry.id == id) entry.id = 0;
    }
    if (depth_ == 0) Compact();
  }

  bool Empty() const {
    for (const Entry& entry : entries_) {
      if (entry.id != 0) return false;
    }
    return true;
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].id == 0) continue;
      Handler handler = entries_[i].handler;  // the list may change during the call
      handler(args...);
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Entry {
    WebSocketHandlerId id;
    Handler handler;
  };

  void Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.id == 0; });
  }

  std::vector<Entry> entries_;
  WebSocketHandlerId lastId_ = 0;
  int depth_ = 0;
};

}  // namespace crisp::platform
