// Tick: a small pooled step that a scheduler (SysTick, or a TickBehaviour on one scene object)
// advances once per frame until it reports that it is finished.
//
// Lifecycle: taken from its class's pool by Get (a new handle, fields set) -> added to a scheduler
// (OnEnter at once) -> OnTick(delta) every frame -> finished (OnTick returned false) or removed ->
// OnLeave -> Dispose (back to the pool, handle -1).
//
// Ownership and lifetime:
//   - The scheduler that runs a tick owns it; a composite tick (sequence, parallel, repeat) owns its
//     children from Get to Dispose. Children given to a composite must not be added to a scheduler.
//   - Tick objects are never freed: a disposed tick is handed out again by a later Get of its class
//     with a new handle. A caller that keeps a pointer to a tick may use it only while the tick runs;
//     compare `handle()` with the value seen at the start to tell a reused object apart, and use
//     Tick::Remove, which clears the caller's variable.
// Main thread only. Tick steps are not guarded: an exception escapes the scheduler's frame update.
//
// Derived classes (the game logic may write its own) override the four virtual operations; a
// pooled class derives from PooledTick (PooledTick.h), whose Take and Dispose give and clear the
// handle and use the class's own pool.
#pragma once

#include <cstdint>
#include <functional>

#include "Library/Core/RecordPool.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/anim/EvaluateMode.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Value.h"

namespace crisp {

using platform::EvaluateMode;

// Callbacks of the ticks; `userData` is the tick's user data. A capture-free or small trivially
// copyable callable (up to two pointers) is stored without allocating.
using TickAction = std::function<void(const platform::Value& userData)>;
using TickSignal = std::function<bool(const platform::Value& userData)>;
using TickFloatCallback = std::function<void(const platform::Value& userData, float value)>;
using TickVector3Callback = std::function<void(const platform::Value& userData, const platform::Vector3& value)>;

class TickDelay;
class TickFrame;
class TickDelegate;
class TickLoop;
class TickRepeate;
class TickSequence;
class TickParallel;
class TickLerpFloat;
class TickLerpVector3;
class TickLerpBezier;

class Tick : public PooledRecord {
 public:
  Tick() = default;
  virtual ~Tick() = default;
  Tick(const Tick&) = delete;
  Tick& operator=(const Tick&) = delete;

  // Identity stamp given when the tick was taken from its pool; -1 once disposed.
  int64_t handle() const { return handle_; }

  virtual void Dispose() { handle_ = -1; }
  // Called when the tick starts running.
  virtual void OnEnter() {}
  // Called when the tick stops running, normally or by removal.
  virtual void OnLeave() {}
  // One step of `delta` seconds; true keeps the tick running, false finishes it.
  virtual bool OnTick(float delta);

  // Factories: each builds the tick, adds it to SysTick and returns it.
  // Removes the tick held by `tick` (when there is one) and clears the variable.
  static void Remove(Tick*& tick);
  template <typename T>
  static void Remove(T*& tick) {
    Tick* base = tick;
    Remove(base);
    tick = nullptr;
  }
  static TickDelay* Delay(float delay, TickAction callback);
  static TickFrame* Frame(int32_t frame, TickAction callback);
  static TickDelegate* WaitForSignal(TickSignal callback, platform::Value userData = {});
  // With a positive delay: a sequence of a delay and a loop, so the callback fires once when the
  // delay has passed and then every interval.
  static Tick* Loop(float interval, TickAction callback, float delay = 0, platform::Value userData = {});
  static TickRepeate* Repeate(Tick* tick, int32_t times = -1);
  static TickLerpFloat* LerpFloat(float from, float to, float time, TickFloatCallback callback,
                                  platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                                  EvaluateMode evaluateMode = EvaluateMode::Stretch);
  static TickLerpVector3* LerpVector3(const platform::Vector3& from, const platform::Vector3& to, float time,
                                      TickVector3Callback callback, platform::Value userData = {},
                                      const platform::AnimationCurve* curve = nullptr,
                                      EvaluateMode evaluateMode = EvaluateMode::Stretch);
  static TickLerpBezier* LerpBezier(const platform::Vector3& from, const platform::Vector3& middle,
                                    const platform::Vector3& to, float time, TickVector3Callback callback,
                                    platform::Value userData = {}, const platform::AnimationCurve* curve = nullptr,
                                    EvaluateMode evaluateMode = EvaluateMode::Stretch);
  template <typename... Ticks>
  static TickSequence* Sequence(Tick* tick1, Ticks*... ticks);
  template <typename... Ticks>
  static TickParallel* Parallel(Tick* tick1, Ticks*... ticks);

 protected:
  // Gives the tick the next handle of SysTick (creating the service when needed).
  void TakeHandle();
  // Adds a built tick to SysTick (used by the factories).
  static void AddToScheduler(Tick* tick);

 private:
  int64_t handle_ = -1;
};

}  // namespace crisp
