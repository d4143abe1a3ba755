// SysNotify: the notification bus. Named messages go from publishers to the observers of a channel
// (a 64-bit id), in subscription order.
//
// Use:
//   - A service (MonoSingleton): reach it through SysNotify::Instance().
//   - Main thread only, no locks; publishers on worker threads hand their messages over first.
//   - Channels are created by the first AddObserver on their id and never removed. Publishing on an
//     id without a channel disposes the record at once.
//   - An observer must unsubscribe before it is destroyed: the bus holds plain pointers.
//   - Records passed to Notify belong to the bus (NotifyMessage.h).
//
// Re-entrancy, from inside OnNotify:
//   - publishing on the same channel queues the message: it is delivered after the current one has
//     reached every observer, before the outermost Notify returns; publishing on another channel
//     delivers at once, nested;
//   - an observer added during a delivery receives the message being delivered;
//   - the observer being called may unsubscribe itself: its call finishes, then its entry goes and
//     the next observer still receives the message. Removing another observer takes it out at once.
//   - a failing observer (an exception) is logged at error level with the failure's text and the
//     delivery goes on; a channel kept busy for 1002 messages in one delivery logs
//     "May be in dead loop" and drops what is still queued.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Library/Core/BetterList.h"
#include "Library/Core/IObserver.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/Core/NotifyMessage.h"

namespace crisp {

class SysNotify : public MonoSingleton<SysNotify> {
 public:
  // The channel every framework publisher sends on.
  static constexpr int64_t NotifyIdSystem = 0;
  // Published beside it for the game logic; the bus gives it no meaning.
  static constexpr int64_t NotifyIdReserve = 1000;
  // Messages delivered in one delivery of a channel before it is cut as a dead loop.
  static constexpr int32_t DeadLoopLimit = 1002;

  SysNotify() = default;
  ~SysNotify() override;

  void AddObserver(int64_t id, IObserver* observer);
  void RemoveObserver(int64_t id, IObserver* observer);

  void Notify(int64_t id, NotifyMessage* message);
  void Notify(int64_t id, std::string_view name);
  void Notify(int64_t id, std::string_view name, NotifyArg arg1);
  void Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2);
  void Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3);
  void Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3, NotifyArg arg4);
  void Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3, NotifyArg arg4,
              NotifyArg arg5);

  // Whether a channel exists for `id` (diagnostics and tests).
  bool HasChannel(int64_t id) const { return id2channel.contains(id); }
  // Subscription entries of channel `id`, 0 without a channel.
  int32_t ObserverCount(int64_t id) const;

 private:
  class NotifyChannel {
   public:
    NotifyChannel() = default;
    NotifyChannel(const NotifyChannel&) = delete;
    NotifyChannel& operator=(const NotifyChannel&) = delete;
    ~NotifyChannel();

    void AddObserver(IObserver* observer) { observers.Add(observer); }
    void RemoveObserver(IObserver* observer);
    void Notify(NotifyMessage* message);
    int32_t Count() const { return observers.Count(); }

   private:
    bool Delivering() const { return current != nullptr; }
    void Deliver(NotifyMessage* message);

    BetterList<IObserver*> observers;
    // A first-in first-out queue: [head, Count) wait, the one at head is being delivered.
    BetterList<NotifyMessage*> messages;
    int32_t head = 0;
    IObserver* current = nullptr;
    bool bCurrentElementRemoved = false;
    // Position of `current` in `observers` during a delivery; kept in step when an earlier entry is
    // removed, so the walk neither skips an observer nor removes the wrong entry.
    int32_t position = 0;
  };

  void AddChannel(int64_t id) { id2channel.try_emplace(id); }

  // Node-based: channels keep their address when other channels are added during a delivery.
  std::unordered_map<int64_t, NotifyChannel> id2channel;
};

}  // namespace crisp
