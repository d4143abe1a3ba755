#include "platform/thread/ManualResetEvent.h"

namespace crisp::platform {

void ManualResetEvent::Set() {
  // Notifying under the lock lets a released waiter destroy the event as soon as it wakes.
  std::lock_guard lock(mutex_);
  set_ = true;
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

void ManualResetEvent::WaitOne() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

}  // namespace crisp::platform
