// SysNotify: the notification bus. Named messages go from publishers to the observers of a channel
// (a 64-bit id), in subscription order.
//
// Use:
//   - A service (MonoSingleton): reach it through SysNotify::Instance().
//   - Main thread only, no locks; publishers on worker threads hand their messages over first.
//   - Channels are created by the first AddObserver on their id and never removed. Publishing on an
//     id without a channel disposes the record at once.
//   - An observer must unsubscribe before it is destroyed: the bus holds plain pointers. A
//     NotifySubscription (NotifySubscription.h) does that in its destructor.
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

  // Inline, with the walk of an idle channel: the observer calls are made from the publisher's own
  // code. What is rare (a change of the list during the walk, a failing observer, queued messages,
  // a channel not seen last) is out of line.
  void Notify(int64_t id, NotifyMessage* message) { Publish(id, message); }
  void Notify(int64_t id, std::string_view name) { Publish(id, NotifyMessage::Create(name)); }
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

    void AddObserver(IObserver* observer) {
      observers.Add(observer);
      if (Walking()) changed = true;
    }
    void RemoveObserver(IObserver* observer);
    int32_t Count() const { return observers.Count(); }
    // Index of the first entry of `observer` at or after `from`, or -1.
    int32_t NextEntryOf(IObserver* observer, int32_t from) const;

    // A delivery further up the call stack will reach a message published now after the ones
    // before it.
    void Notify(NotifyMessage* message) {
      if (delivering) [[unlikely]] {
        messages.Add(message);
        return;
      }
      delivering = true;
      Deliver(message);
      message->Dispose();
      // Queued while delivering: [head, Count) wait their turn, after this first message.
      if (head != messages.Count()) [[unlikely]] DeliverQueued();
      delivering = false;
    }

   private:
    bool Walking() const { return current != nullptr; }

    // Walks `observers` by position. Unchanged during the walk, the list (its array and length)
    // stays in registers; a change (an observer added or removed, flagged by `changed`) or a
    // failing observer hands the rest of the walk to ResumeWalk, which re-reads it.
    // bCurrentElementRemoved is false before every call: it is only set during one and cleared
    // when the removal it asks for is done.
    void Deliver(NotifyMessage* message) {
      IObserver* const* slots = observers.Buffer();
      const int32_t count = observers.Count();
      changed = false;
      bool failed = false;
      try {
        for (int32_t at = 0; at < count; ++at) {
          IObserver* observer = slots[at];
          current = observer;
          position = at;
          observer->OnNotify(message);
          if (changed) [[unlikely]] break;
        }
      } catch (...) {
        LogFailure();
        failed = true;
      }
      if (changed || failed) [[unlikely]] {
        ResumeWalk(message);
        return;
      }
      current = nullptr;
    }
    // The walk after a change or a failure at `position`, to its end.
    void ResumeWalk(NotifyMessage* message);
    // Logs the failure being handled: its message text, or that it is not a std::exception.
    [[gnu::cold]] static void LogFailure();
    // Delivers the queued messages in order, then empties the queue; cuts a dead loop.
    [[gnu::cold]] void DeliverQueued();
    [[gnu::cold]] void CutDeadLoop();

    BetterList<IObserver*> observers;
    // First-in first-out queue of the messages published while a delivery runs: [head, Count)
    // wait their turn. The message being delivered has already left it.
    BetterList<NotifyMessage*> messages;
    int32_t head = 0;
    bool delivering = false;
    IObserver* current = nullptr;
    bool bCurrentElementRemoved = false;
    // Position of `current` in `observers` during a delivery; kept in step when an earlier entry is
    // removed, so the walk neither skips an observer nor removes the wrong entry.
    int32_t position = 0;
    // Set when `observers` changes during a walk: the walk then re-reads the list instead of
    // re-reading it after every call.
    bool changed = false;
  };

  NotifyChannel& AddChannel(int64_t id) { return id2channel.try_emplace(id).first->second; }
  void Publish(int64_t id, NotifyMessage* message) {
    NotifyChannel* channel = FindChannel(id);
    if (channel == nullptr) {
      message->Dispose();
      return;
    }
    channel->Notify(message);
  }
  // The channel of `id`, or null; remembers the last one found (channels are never removed).
  NotifyChannel* FindChannel(int64_t id) {
    if (lastChannel != nullptr && lastId == id) [[likely]] return lastChannel;
    return LookUpChannel(id);
  }
  NotifyChannel* LookUpChannel(int64_t id);

  // Node-based: channels keep their address when other channels are added during a delivery.
  std::unordered_map<int64_t, NotifyChannel> id2channel;
  int64_t lastId = 0;
  NotifyChannel* lastChannel = nullptr;
};

}  // namespace crisp
