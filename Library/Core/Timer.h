// Timer: the pooled record of SysTimer and the static entry points through which callers start
// delays, loops and repeats. Each entry point returns the new timer's 64-bit handle; handles are
// never reused, so a stale handle simply finds nothing.
//
// A timer may be bound to a context object (a scene object or a component), held by weak handle:
// the timer neither keeps it alive nor calls into it once it has been destroyed; it then ends quietly
// at its next due time.
//
// Main thread only. Callbacks run inside SysTimer's frame update, are guarded (a failure is written
// to the exception log and the timer carries on) and may add and remove timers, their own included.
// Timer records belong to SysTimer; callers hold handles, never records.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/Value.h"

namespace crisp {

// The callback of a timer, called with the timer's user data. A capture-free or small trivially
// copyable callable (up to two pointers) is stored without allocating.
using TimerCallback = std::function<void(const platform::Value& userData)>;

class Timer {
 public:
  // The handle value that stands for no timer.
  static constexpr int64_t INVALID = -1;

  // delay: seconds to the first call; a negative delay means one interval, 0 the first update.
  static int64_t Delay(float delay, TimerCallback cb, platform::Value userData = {});
  static int64_t Delay(platform::Object* context, float delay, TimerCallback cb, platform::Value userData = {});
  static int64_t Loop(float interval, TimerCallback cb, float delay = -1, platform::Value userData = {});
  static int64_t Loop(platform::Object* context, float interval, TimerCallback cb, float delay = -1,
                      platform::Value userData = {});
  static int64_t Repeate(int32_t times, float interval, TimerCallback cb, float delay = -1,
                         platform::Value userData = {});
  static int64_t Repeate(platform::Object* context, int32_t times, float interval, TimerCallback cb,
                         float delay = -1, platform::Value userData = {});
  // False for a cleared handle (INVALID); else the result of SysTimer::RemoveTimer. The caller's
  // handle is INVALID afterwards either way.
  static bool Remove(int64_t& handle);

  void Setup(int64_t handle, platform::Object* context, float interval, float delay, int32_t times,
             TimerCallback cb, platform::Value userData);
  // Counts `elapsed` down by delta and calls back when it reaches 0 or less; true while calls remain.
  bool Tick(float delta);

  int64_t handle() const { return handle_; }

  float interval = 0;  // seconds between calls after the first
  float elapsed = 0;   // seconds left until the next call
  int32_t times = 0;   // calls still to make; negative: without end
  TimerCallback cb;
  platform::WeakRef<platform::Object> context;
  bool hasContext = false;
  platform::Value userData;

 private:
  friend class SysTimer;
  void Invoke();

  int64_t handle_ = INVALID;
};

}  // namespace crisp
