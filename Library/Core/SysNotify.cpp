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
  if (observer == current && Walking() && !bCurrentElementRemoved) {
    bCurrentElementRemoved = true;
    changed = true;
    return;
  }
  int32_t index = observers.IndexOf(observer);
  // The current entry is already going: a second removal (an observer subscribed twice that
  // unsubscribes or dies inside its own call) takes its next entry, or none would go and the bus
  // would call a dead observer.
  if (index == position && bCurrentElementRemoved && Walking()) index = NextEntryOf(observer, position + 1);
  if (index < 0) return;
  observers.RemoveAt(index);
  if (Walking()) {
    if (index < position) --position;
    changed = true;
  }
}

int32_t SysNotify::NotifyChannel::NextEntryOf(IObserver* observer, int32_t from) const {
  for (int32_t i = from; i < observers.Count(); ++i) {
    if (observers[i] == observer) return i;
  }
  return -1;
}

void SysNotify::NotifyChannel::CutDeadLoop() {
  Log::Error("May be in dead loop");
  // Dropped, not returned to their pools.
  for (int32_t i = head; i < messages.Count(); ++i) delete messages[i];
}

void SysNotify::NotifyChannel::LogFailure() {
  try {
    throw;
  } catch (const std::exception& failure) {
    Log::Error(failure.what());
  } catch (...) {
    Log::Error("Unknown exception");
  }
}

void SysNotify::NotifyChannel::ResumeWalk(NotifyMessage* message) {
  for (;;) {
    // The walk goes on from where `position` now stands.
    changed = false;
    int32_t at = position;
    if (bCurrentElementRemoved) {
      bCurrentElementRemoved = false;
      observers.RemoveAt(at);
    } else {
      ++at;
    }
    IObserver* const* slots = observers.Buffer();
    const int32_t count = observers.Count();
    bool failed = false;
    try {
      for (; at < count; ++at) {
        IObserver* observer = slots[at];
        current = observer;
        position = at;
        observer->OnNotify(message);
        if (changed) break;
      }
    } catch (...) {
      LogFailure();
      failed = true;
    }
    if (!changed && !failed) break;
  }
  current = nullptr;
}

void SysNotify::NotifyChannel::DeliverQueued() {
  int32_t delivered = 1;  // the message that started this delivery
  do {
    NotifyMessage* next = std::exchange(messages[head], nullptr);
    ++head;
    Deliver(next);
    next->Dispose();
    if (++delivered == DeadLoopLimit) [[unlikely]] {
      CutDeadLoop();
      break;
    }
  } while (head != messages.Count());
  messages.Clear();
  head = 0;
}

SysNotify::NotifyChannel* SysNotify::LookUpChannel(int64_t id) {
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
