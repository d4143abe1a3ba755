/*
 * Starts timers and runs their countdown. The static calls reduce delays, loops and repeats to one
 * AddTimer request with different intervals, delays and call counts. Setup fills a record, Tick
 * takes the delta off elapsed, and Invoke makes the due call, lowers times and sets the next wait.
 */
#include "Library/Core/Timer.h"

#include <exception>

#include "Library/Core/SysTimer.h"
#include "platform/log/Debug.h"

namespace crisp {

int64_t Timer::Delay(float delay, TimerCallback cb, platform::Value userData) {
  return SysTimer::Instance()->AddTimer(nullptr, 0, delay, 1, std::move(cb), std::move(userData));
}

int64_t Timer::Delay(platform::Object* context, float delay, TimerCallback cb, platform::Value userData) {
  return SysTimer::Instance()->AddTimer(context, 0, delay, 1, std::move(cb), std::move(userData));
}

int64_t Timer::Loop(float interval, TimerCallback cb, float delay, platform::Value userData) {
  // From -1 the count moves away from 0 with each call, so Tick keeps returning true.
  return SysTimer::Instance()->AddTimer(nullptr, interval, delay, -1, std::move(cb), std::move(userData));
}

int64_t Timer::Loop(platform::Object* context, float interval, TimerCallback cb, float delay,
                    platform::Value userData) {
  return SysTimer::Instance()->AddTimer(context, interval, delay, -1, std::move(cb), std::move(userData));
}

int64_t Timer::Repeate(int32_t times, float interval, TimerCallback cb, float delay, platform::Value userData) {
  return SysTimer::Instance()->AddTimer(nullptr, interval, delay, times, std::move(cb), std::move(userData));
}

int64_t Timer::Repeate(platform::Object* context, int32_t times, float interval, TimerCallback cb, float delay,
                       platform::Value userData) {
  return SysTimer::Instance()->AddTimer(context, interval, delay, times, std::move(cb), std::move(userData));
}

bool Timer::Remove(int64_t& handle) {
  if (handle == INVALID) return false;
  const bool removed = SysTimer::Instance()->RemoveTimer(handle);
  handle = INVALID;
  return removed;
}

void Timer::Setup(int64_t handle, platform::Object* context_, float interval_, float delay, int32_t times_,
                  TimerCallback cb_, platform::Value userData_) {
  handle_ = handle;
  context = context_;
  // Remembered separately because a null from context.get() alone could not tell an unbound timer
  // from one whose object is gone.
  hasContext = context_ != nullptr && context_->alive();
  times = times_;
  interval = interval_;
  cb = std::move(cb_);
  userData = std::move(userData_);
  // With interval 2, delay -1 waits 2 seconds, delay 0 is due in the first Tick and delay 5 waits
  // 5 seconds.
  elapsed = delay >= 0 ? delay : interval;
}

bool Timer::Tick(float delta) {
  elapsed -= delta;
  if (elapsed <= 0) Invoke();
  return times != 0;
}

void Timer::Invoke() {
  if (hasContext && context.get() == nullptr) {
    times = 1;  // the context is gone: end now, without calling into it
  } else {
    try {
      cb(userData);
    } catch (const std::exception& failure) {
      platform::Debug::LogException(failure);
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
    }
  }
  // From times 3 the calls leave 2, 1 and 0, and only the first two set a new wait. Lateness is
  // not carried over.
  if (times-- != 1) elapsed = interval;
}

}  // namespace crisp
