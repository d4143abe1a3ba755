/*
 * Ties an observer's entry on a bus to the lifetime of a value: the registering constructors add
 * the entry, while destruction, move assignment and explicit resets all remove it through Reset().
 * Moves null the source's pointers, so one entry is never removed by two subscriptions.
 */
#include "Library/Core/NotifySubscription.h"

#include <utility>

#include "Library/Core/SysNotify.h"

namespace crisp {

NotifySubscription::NotifySubscription() = default;

NotifySubscription::NotifySubscription(int64_t id, IObserver* observer)
    : NotifySubscription(*SysNotify::Instance(), id, observer) {}

NotifySubscription::NotifySubscription(SysNotify& bus, int64_t id, IObserver* observer) : id_(id) {
  if (observer == nullptr) return;
  bus.AddObserver(id, observer);
  bus_ = &bus;
  observer_ = observer;
}

NotifySubscription::NotifySubscription(NotifySubscription&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), id_(other.id_), observer_(std::exchange(other.observer_, nullptr)) {}

NotifySubscription& NotifySubscription::operator=(NotifySubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    bus_ = std::exchange(other.bus_, nullptr);
    id_ = other.id_;
    observer_ = std::exchange(other.observer_, nullptr);
  }
  return *this;
}

NotifySubscription::~NotifySubscription() { Reset(); }

void NotifySubscription::Reset() {
  // Both members are cleared before the bus is called, so a nested or repeated Reset() finds
  // nothing left to remove.
  IObserver* observer = std::exchange(observer_, nullptr);
  SysNotify* bus = bus_.get();
  bus_ = nullptr;
  if (observer != nullptr && bus != nullptr) bus->RemoveObserver(id_, observer);
}

bool NotifySubscription::active() const { return observer_ != nullptr && bus_.get() != nullptr; }

}  // namespace crisp
