/*
 * Manages ownership of coroutine frames and passes each wait on to the scheduler under the
 * routine's slot. An await_suspend that returns bool resumes the routine at once on false.
 */
#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

namespace crisp::platform {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::SecondsAwaiter::await_suspend(std::coroutine_handle<>) const {
  promise->scheduler->WaitSeconds(promise->slot, seconds, realtime);
}

void Routine::CustomAwaiter::await_suspend(std::coroutine_handle<>) const {
  promise->scheduler->WaitCustom(promise->slot, wait);
}

void Routine::AsyncAwaiter::await_suspend(std::coroutine_handle<>) const {
  promise->scheduler->WaitAsync(promise->slot, operation);
}

bool Routine::CoroutineAwaiter::await_suspend(std::coroutine_handle<>) const {
  return promise->scheduler->WaitRoutine(promise->slot, target);
}

// Starting the child runs its first step here, so a child that ends without waiting makes
// WaitRoutine return false and the parent carries on.
bool Routine::NestedAwaiter::await_suspend(std::coroutine_handle<>) {
  RoutineScheduler* scheduler = promise->scheduler;
  const std::uint32_t self = promise->slot;
  const Coroutine child = scheduler->Start(scheduler->OwnerOf(self), Routine(std::exchange(nested, {})));
  return scheduler->WaitRoutine(self, child);
}

Routine::NestedAwaiter::~NestedAwaiter() {
  // Frees the child only if it was never handed to the scheduler.
  if (nested) nested.destroy();
}

}  // namespace crisp::platform
