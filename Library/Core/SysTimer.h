// SysTimer: the service that owns the timers (Timer.h) and advances them once per frame with the
// unscaled frame delta.
//
// Frame update: the timers are taken from the back of the running list; each counts its time left
// down and calls back when it reaches 0 or less (at most once per frame, no catching up). A timer
// whose calls are used up, or that was removed during its own call, goes back to the pool; the
// others are kept for the next frame. The order reverses from frame to frame, and a timer added
// during the pass is advanced in the same pass with that frame's delta.
//
// A service (MonoSingleton: one hidden scene object, made on first use of Instance()); its frame
// update runs in the engine's Update phase. Main thread only, no locks. Callbacks may add and remove timers, their own included; they are
// guarded (Timer.h). Removal by handle is a linear search of the running timers.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/Core/BetterList.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/Core/Timer.h"

namespace crisp {

class SysTimer : public MonoSingleton<SysTimer> {
 public:
  // The first timer's handle; each later one gets the next value.
  static constexpr int64_t FirstHandle = 10000;

  SysTimer() = default;
  ~SysTimer() override;

  int64_t AddTimer(platform::Object* context, float interval, float delay, int32_t times, TimerCallback cb,
                   platform::Value userData);
  // True when a running timer had this handle (the current one is only marked and ends after its
  // call); false otherwise.
  bool RemoveTimer(int64_t handle);
  void RemoveAllTimers();

  // One pass over the running timers with `delta` seconds.
  void FrameUpdate(float delta);

  // Running timers, the current one excluded.
  int32_t Count() const { return elements.Count() + ticked.Count(); }
  // Timer records waiting in the pool.
  int32_t PooledCount() const { return pool.Count(); }

 protected:
  // The frame update, with the unscaled frame delta.
  void Update() override;

 private:
  Timer* TakeTimer();
  // The rest of a frame step for a timer that is due (or has no calls left): its call, then
  // back to the pool or on to the next frame.
  void FinishDueTimer(Timer* timer);
  static bool RemoveByHandle(BetterList<Timer*>& list, int64_t handle, Timer** removed);

  BetterList<Timer*> pool;  // used as a last-in first-out stack
  BetterList<Timer*> elements;
  BetterList<Timer*> ticked;
  Timer* currentElement = nullptr;
  bool bCurrentElementRemoved = false;
  int64_t handle = FirstHandle;
};

}  // namespace crisp
