/*
 * Queues actions under a lock and runs them in batches outside it, swapping two vectors so that
 * posting and running never share one.
 */
#include "platform/thread/MainThreadDispatcher.h"

#include "platform/log/Debug.h"

namespace crisp::platform {

MainThreadDispatcher& MainThreadDispatcher::Shared() {
  static MainThreadDispatcher dispatcher;
  return dispatcher;
}

void MainThreadDispatcher::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

int MainThreadDispatcher::Drain() {
  // A nested call would otherwise swap running_ while the outer loop walks it.
  if (draining_) return 0;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    running_.swap(pending_);  // both keep their capacity, so steady state reuses the storage
  }
  draining_ = true;
  int ran = 0;
  for (auto& action : running_) {
    try {
      // The mutex is not held here, so an action can call Post without deadlock.
      action();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
    ++ran;
  }
  running_.clear();
  draining_ = false;
  return ran;
}

size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace crisp::platform
