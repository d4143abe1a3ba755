#include "Library/Core/SysNotify.h"

#include <exception>
#include <utility>

#include "Library/Core/Log.h"

namespace crisp {

SysNotify::~SysNotify() = default;

SysNotify::NotifyChannel::~NotifyChannel() {
  // Records still queued belong to the bus; a channel only dies with the bus.
  for (int32_t i = head; i < messages.Count(); ++i) delete messages[i];
  observers.Release();
  messages.Release();
}

void SysNotify::NotifyChannel::RemoveObserver(IObserver* observer) {
  // Outside a walk there is no current observer: a null observer (never subscribed) matches
  // nothing rather than raising the flag the next walk would act on.
  if (observer == current && Walking()) {
    bCurrentElementRemoved = true;
    changed = true;
    return;
  }
  const int32_t index = observers.IndexOf(observer);
  if (index < 0) return;
  observers.RemoveAt(index);
  if (Walking()) {
    if (index < position) --position;
    changed = true;
  }
}

void SysNotify::NotifyChannel::CutDeadLoop() {
  Log::Error("May be in dead loop");
  // Dropped, not returned to their pools.
  for (int32_t i = head; i < messages.Count(); ++i) delete messages[i];
}

void SysNotify::NotifyChannel::Deliver(NotifyMessage* message) {
  // Walks by position. The list (its length, and its array, which may grow) is re-read whenever it
  // changed during a call, so observers added during the walk are reached and removed ones are
  // not; unchanged, it stays in registers. bCurrentElementRemoved is false before every call: it
  // is only set during one and cleared when the removal it asks for is done. The failure guard
  // sits outside the walk, which resumes after logging, so the walk itself carries no handler.
  int32_t at = 0;
  IObserver* const* slots = observers.Buffer();
  int32_t count = observers.Count();
  changed = false;
  for (;;) {
    bool failed = false;
    try {
      while (at < count) {
        IObserver* observer = slots[at];
        current = observer;
        position = at;
        observer->OnNotify(message);
        if (changed) [[unlikely]] break;
        ++at;
      }
    } catch (const std::exception& failure) {
      Log::Error(failure.what());
      failed = true;
    } catch (...) {
      Log::Error("Unknown exception");
      failed = true;
    }
    if (!changed && !failed) break;
    // After a change or a failure: the walk goes on from where `position` now stands.
    changed = false;
    at = position;
    if (bCurrentElementRemoved) {
      bCurrentElementRemoved = false;
      observers.RemoveAt(at);
    } else {
      ++at;
    }
    slots = observers.Buffer();
    count = observers.Count();
  }
  current = nullptr;
}

[[gnu::always_inline]] inline void SysNotify::NotifyChannel::Notify(NotifyMessage* message) {
  // A delivery further up the call stack will reach this message after the ones before it.
  if (delivering) {
    messages.Add(message);
    return;
  }
  delivering = true;
  int32_t delivered = 0;
  for (NotifyMessage* next = message;;) {
    Deliver(next);
    next->Dispose();
    if (++delivered == DeadLoopLimit) [[unlikely]] {
      CutDeadLoop();
      break;
    }
    if (head == messages.Count()) break;
    next = std::exchange(messages[head], nullptr);
    ++head;
  }
  messages.Clear();
  head = 0;
  delivering = false;
}

[[gnu::always_inline]] inline SysNotify::NotifyChannel* SysNotify::FindChannel(int64_t id) {
  if (lastChannel != nullptr && lastId == id) return lastChannel;
  auto it = id2channel.find(id);
  if (it == id2channel.end()) return nullptr;
  lastId = id;
  lastChannel = &it->second;
  return lastChannel;
}

void SysNotify::AddObserver(int64_t id, IObserver* observer) {
  if (observer == nullptr) return;  // nothing to call: would fail every delivery
  AddChannel(id).AddObserver(observer);
}

void SysNotify::RemoveObserver(int64_t id, IObserver* observer) {
  if (NotifyChannel* channel = FindChannel(id)) channel->RemoveObserver(observer);
}

int32_t SysNotify::ObserverCount(int64_t id) const {
  auto it = id2channel.find(id);
  return it == id2channel.end() ? 0 : it->second.Count();
}

[[gnu::always_inline]] inline void SysNotify::Publish(int64_t id, NotifyMessage* message) {
  NotifyChannel* channel = FindChannel(id);
  if (channel == nullptr) {
    message->Dispose();
    return;
  }
  channel->Notify(message);
}

void SysNotify::Notify(int64_t id, NotifyMessage* message) { Publish(id, message); }

void SysNotify::Notify(int64_t id, std::string_view name) { Publish(id, NotifyMessage::Create(name)); }

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1) {
  Publish(id, NotifyMessageGenericT1::Create(name, std::move(arg1)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2) {
  Publish(id, NotifyMessageGenericT1T2::Create(name, std::move(arg1), std::move(arg2)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3) {
  Publish(id, NotifyMessageGenericT1T2T3::Create(name, std::move(arg1), std::move(arg2), std::move(arg3)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3,
                       NotifyArg arg4) {
  Publish(id, NotifyMessageGenericT1T2T3T4::Create(name, std::move(arg1), std::move(arg2), std::move(arg3),
                                                  std::move(arg4)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3,
                       NotifyArg arg4, NotifyArg arg5) {
  Publish(id, NotifyMessageGenericT1T2T3T4T5::Create(name, std::move(arg1), std::move(arg2), std::move(arg3),
                                                    std::move(arg4), std::move(arg5)));
}

}  // namespace crisp
