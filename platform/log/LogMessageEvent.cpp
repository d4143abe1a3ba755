/*
 * Delivers log messages to subscribed handlers without holding the list lock during the calls.
 * Subscribe and Unsubscribe replace the list with an edited copy, so Raise can walk its own
 * snapshot meanwhile. Each entry counts its running calls, which lets Unsubscribe wait for other
 * threads to leave the handler.
 */
#include "platform/log/LogMessageEvent.h"

#include <algorithm>
#include <utility>

namespace crisp::platform {
namespace {

// Subscriptions whose handler is running on this thread, innermost last.
thread_local std::vector<LogSubscription> tDelivering;

}  // namespace

LogMessageEvent& LogMessageEvent::Shared() {
  // Never destroyed: threads may still log while static destructors run.
  static auto* shared = new LogMessageEvent();
  return *shared;
}

LogSubscription LogMessageEvent::Subscribe(LogMessageHandler handler) {
  auto entry = std::make_shared<Entry>();
  entry->handler = std::move(handler);
  std::lock_guard lock(mutex_);
  entry->id = nextId_++;
  auto next = std::make_shared<List>(*list_);
  next->push_back(entry);
  list_ = std::move(next);
  return entry->id;
}

void LogMessageEvent::Unsubscribe(LogSubscription subscription) {
  std::shared_ptr<Entry> removed;
  {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(*list_);
    auto it = std::find_if(next->begin(), next->end(), [&](const auto& e) { return e->id == subscription; });
    if (it == next->end()) return;
    removed = *it;
    next->erase(it);
    list_ = std::move(next);
  }
  // Calls of this handler on this thread cannot end while it waits here, so they are allowed for:
  // unsubscribing from inside, with no other thread in the handler, tests 1 <= 1 and returns.
  int ownCalls = static_cast<int>(std::count(tDelivering.begin(), tDelivering.end(), subscription));
  std::unique_lock lock(removed->mutex);
  // Raise may still hold an older list; this flag keeps it from starting the handler again.
  removed->active = false;
  removed->idle.wait(lock, [&] { return removed->inFlight <= ownCalls; });
}

void LogMessageEvent::Raise(std::string_view text, std::string_view stackTrace, LogType type) {
  if (!tDelivering.empty()) return;
  std::shared_ptr<const List> list;
  {
    std::lock_guard lock(mutex_);
    list = list_;
  }
  for (const auto& entry : *list) {
    {
      std::lock_guard lock(entry->mutex);
      // Tested and counted under one lock, so Unsubscribe either sees this call or prevents it.
      if (!entry->active) continue;
      ++entry->inFlight;
    }
    tDelivering.push_back(entry->id);
    try {
      entry->handler(text, stackTrace, type);
    } catch (...) {
      // A failing handler must not take the logging thread down nor starve later handlers.
    }
    tDelivering.pop_back();
    std::lock_guard lock(entry->mutex);
    // An inactive entry notifies above zero too, since a waiter inside the handler expects its own
    // calls to remain.
    if (--entry->inFlight == 0 || !entry->active) entry->idle.notify_all();
  }
}

}  // namespace crisp::platform
