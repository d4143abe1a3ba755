// An observer of SysNotify channels.
#pragma once

namespace crisp {

class NotifyMessage;

class IObserver {
 public:
  virtual ~IObserver() = default;
  // Called once per delivered message per subscription entry. The message belongs to the bus and
  // is valid only during the call. May publish, subscribe and unsubscribe re-entrantly (SysNotify.h).
  virtual void OnNotify(NotifyMessage* message) = 0;
};

}  // namespace crisp
