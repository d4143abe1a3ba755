// SysTick: the service that owns the running ticks (Tick.h) and advances them once per frame with
// the unscaled frame delta.
//
// Frame update: the ticks are taken from the back of the running list and stepped one by one; a
// tick that finishes (or was removed during its own step) is left and disposed, the others are kept
// for the next frame. So the order of stepping reverses from one frame to the next, and a tick
// added during the pass (by a callback) is stepped in the same pass, right after the tick whose
// step added it (its OnEnter has already run at the add).
//
// A service (MonoSingleton: one hidden scene object, made on first use of Instance()); its frame
// update runs in the engine's Update phase. Main thread only, no locks. Callbacks may add and remove ticks, themselves included, during the
// pass. Tick steps are not guarded: an exception leaves the failing tick (OnLeave, Dispose), keeps
// every other tick scheduled and propagates to the caller of the frame update.
#pragma once

#include <cstdint>

#include "Library/Core/BetterList.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/Core/Tick.h"

namespace crisp {

class SysTick : public MonoSingleton<SysTick> {
 public:
  // Handles are incremented before use: the first tick gets FirstHandle + 1.
  static constexpr int64_t FirstHandle = 100000000;

  SysTick() = default;
  ~SysTick() override;

  // Appends the tick and enters it at once; no check for a tick already running or disposed.
  template <typename T>
  T* AddTick(T* tick) {
    AddTickBase(tick);
    return tick;
  }
  // Ignored for a disposed tick (handle -1) and for one this scheduler does not run. The current
  // tick is only marked and finished by the frame update after its step.
  void RemoveTick(Tick* tick);
  // Leaves and disposes every tick, in list order; the current one is finished after its step.
  void RemoveAllTicks();
  int64_t GenHandle() { return ++handle; }

  // One pass over the running ticks with `delta` seconds.
  void FrameUpdate(float delta);

  // Running ticks (stepped or waiting in this frame), the current one excluded.
  int32_t Count() const { return elements.Count() + ticked.Count(); }

 protected:
  // The frame update, with the unscaled frame delta.
  void Update() override;
  // Every running tick is left and disposed with the service.
  void OnDestroy() override;

 private:
  void AddTickBase(Tick* tick);
  void Finish(Tick* tick);

  BetterList<Tick*> elements;
  BetterList<Tick*> ticked;
  BetterList<Tick*> removing;  // scratch for RemoveAllTicks: left ticks can no longer be found
  Tick* currentElement = nullptr;
  bool bCurrentElementRemoved = false;
  int64_t handle = FirstHandle;
};

}  // namespace crisp
