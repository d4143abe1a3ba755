#include "Library/Core/SysNotify.h"

#include <exception>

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
  if (observer == current) {
    bCurrentElementRemoved = true;
    return;
  }
  const int32_t index = observers.IndexOf(observer);
  if (index < 0) return;
  observers.RemoveAt(index);
  if (Delivering() && index < position) --position;
}

void SysNotify::NotifyChannel::Notify(NotifyMessage* message) {
  messages.Add(message);
  // A delivery further up the call stack will reach this message after the ones before it.
  if (messages.Count() - head > 1) return;

  int32_t delivered = 0;
  while (head < messages.Count()) {
    NotifyMessage* front = messages[head];
    Deliver(front);
    messages[head] = nullptr;
    ++head;
    front->Dispose();
    if (++delivered == DeadLoopLimit) {
      Log::Error("May be in dead loop");
      // Dropped, not returned to their pools.
      for (int32_t i = head; i < messages.Count(); ++i) delete messages[i];
      break;
    }
  }
  messages.Clear();
  head = 0;
  current = nullptr;
}

void SysNotify::NotifyChannel::Deliver(NotifyMessage* message) {
  // The length is re-read before every step: observers added during the walk are reached.
  for (position = 0; position < observers.Count();) {
    bCurrentElementRemoved = false;
    current = observers[position];
    try {
      current->OnNotify(message);
    } catch (const std::exception& failure) {
      Log::Error(failure.what());
    } catch (...) {
      Log::Error("Unknown exception");
    }
    if (bCurrentElementRemoved) {
      observers.RemoveAt(position);
    } else {
      ++position;
    }
  }
  current = nullptr;
  bCurrentElementRemoved = false;
}

void SysNotify::AddObserver(int64_t id, IObserver* observer) {
  if (observer == nullptr) return;  // nothing to call: would fail every delivery
  AddChannel(id);
  id2channel.find(id)->second.AddObserver(observer);
}

void SysNotify::RemoveObserver(int64_t id, IObserver* observer) {
  auto it = id2channel.find(id);
  if (it == id2channel.end()) return;
  it->second.RemoveObserver(observer);
}

int32_t SysNotify::ObserverCount(int64_t id) const {
  auto it = id2channel.find(id);
  return it == id2channel.end() ? 0 : it->second.Count();
}

void SysNotify::Notify(int64_t id, NotifyMessage* message) {
  auto it = id2channel.find(id);
  if (it == id2channel.end()) {
    message->Dispose();
    return;
  }
  it->second.Notify(message);
}

void SysNotify::Notify(int64_t id, std::string_view name) { Notify(id, NotifyMessage::Create(name)); }

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1) {
  Notify(id, NotifyMessageGenericT1::Create(name, std::move(arg1)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2) {
  Notify(id, NotifyMessageGenericT1T2::Create(name, std::move(arg1), std::move(arg2)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3) {
  Notify(id, NotifyMessageGenericT1T2T3::Create(name, std::move(arg1), std::move(arg2), std::move(arg3)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3,
                       NotifyArg arg4) {
  Notify(id, NotifyMessageGenericT1T2T3T4::Create(name, std::move(arg1), std::move(arg2), std::move(arg3),
                                                  std::move(arg4)));
}

void SysNotify::Notify(int64_t id, std::string_view name, NotifyArg arg1, NotifyArg arg2, NotifyArg arg3,
                       NotifyArg arg4, NotifyArg arg5) {
  Notify(id, NotifyMessageGenericT1T2T3T4T5::Create(name, std::move(arg1), std::move(arg2), std::move(arg3),
                                                    std::move(arg4), std::move(arg5)));
}

}  // namespace crisp
