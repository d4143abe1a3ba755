// NotifySubscription: one observer's entry on one SysNotify channel, removed when the subscription
// goes (destroyed, reset or moved over). Hold it as a member of the observer, so the entry never
// outlives the object it calls.
//
//   class Hud : public MonoBehaviour, public IObserver {
//     NotifySubscription loading{SysNotify::NotifyIdSystem, this};
//     void OnNotify(NotifyMessage* message) override;
//   };
//
// Safe in a delivery of its own channel: an observer destroyed inside its own OnNotify finishes
// that call and its entry goes (the next observer still receives the message); one destroyed by
// another observer is not called again. Dropping the subscription after the bus has gone does
// nothing. Move-only. Main thread only, like the bus.
//
// SysNotify::AddObserver/RemoveObserver remain for callers that pair them themselves.
#pragma once

#include <cstdint>

#include "platform/core/WeakRef.h"

namespace crisp {

class IObserver;
class SysNotify;

class NotifySubscription {
 public:
  NotifySubscription();
  // Subscribes `observer` to channel `id` of SysNotify::Instance() (creating the service when
  // needed). A null observer subscribes nothing.
  [[nodiscard]] NotifySubscription(int64_t id, IObserver* observer);
  // The same on a given bus.
  [[nodiscard]] NotifySubscription(SysNotify& bus, int64_t id, IObserver* observer);
  NotifySubscription(NotifySubscription&& other) noexcept;
  NotifySubscription& operator=(NotifySubscription&& other) noexcept;
  NotifySubscription(const NotifySubscription&) = delete;
  NotifySubscription& operator=(const NotifySubscription&) = delete;
  ~NotifySubscription();

  // Removes the entry now (nothing when there is none or the bus has gone).
  void Reset();

  // True while the entry stands: subscribed, not reset, bus still there.
  bool active() const;
  int64_t id() const { return id_; }
  IObserver* observer() const { return observer_; }

 private:
  platform::WeakRef<SysNotify> bus_;
  int64_t id_ = 0;
  IObserver* observer_ = nullptr;
};

}  // namespace crisp
