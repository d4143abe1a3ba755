/*
 * Supplies the base tick's default step and the shortcuts that start ticks on the global
 * scheduler. Each shortcut takes a configured tick from its class's pool through Get and hands it
 * straight to SysTick, so the returned pointer refers to a tick that is already scheduled. Remove
 * is the way back out.
 */
#include "Library/Core/Tick.h"

#include "Library/Core/SysTick.h"
#include "Library/Core/TickDelay.h"
#include "Library/Core/TickDelegate.h"
#include "Library/Core/TickFrame.h"
#include "Library/Core/TickLerpBezier.h"
#include "Library/Core/TickLerpFloat.h"
#include "Library/Core/TickLerpVector3.h"
#include "Library/Core/TickLoop.h"
#include "Library/Core/TickRepeate.h"
#include "Library/Core/TickSequence.h"

namespace crisp {

// A derived class that keeps this default never finishes by itself and runs until it is removed.
bool Tick::OnTick(float) { return true; }

void Tick::TakeHandle() { handle_ = SysTick::Instance()->GenHandle(); }

void Tick::AddToScheduler(Tick* tick) { SysTick::Instance()->AddTick(tick); }

void Tick::Remove(Tick*& tick) {
  if (tick == nullptr) return;
  SysTick::Instance()->RemoveTick(tick);
  tick = nullptr;
}

// The callback receives an empty Value, since this shortcut takes no user data; the
// TickBehaviourBase version does.
TickDelay* Tick::Delay(float delay, TickAction callback) {
  return SysTick::Instance()->AddTick(TickDelay::Get(delay, std::move(callback), {}));
}

TickFrame* Tick::Frame(int32_t frame, TickAction callback) {
  return SysTick::Instance()->AddTick(TickFrame::Get(frame, std::move(callback), {}));
}

TickDelegate* Tick::WaitForSignal(TickSignal callback, platform::Value userData) {
  return SysTick::Instance()->AddTick(TickDelegate::Get(std::move(callback), std::move(userData)));
}

Tick* Tick::Loop(float interval, TickAction callback, float delay, platform::Value userData) {
  if (delay <= 0) {
    return SysTick::Instance()->AddTick(TickLoop::Get(interval, std::move(callback), std::move(userData)));
  }
  // The callback and user data are copied here because the loop below still needs them; moving
  // them at this point would leave the loop without a callback. Loop(2, f, 5) becomes TickDelay(5)
  // followed by TickLoop(2), and only the enclosing sequence is scheduled.
  TickDelay* first = TickDelay::Get(delay, callback, userData);
  TickLoop* then = TickLoop::Get(interval, std::move(callback), std::move(userData));
  return SysTick::Instance()->AddTick(TickSequence::Get(first, then));
}

// Pass a tick fresh from its class's Get. One returned by Tick::Delay or another shortcut here is
// already scheduled, so SysTick and the repeat would both own it.
TickRepeate* Tick::Repeate(Tick* tick, int32_t times) {
  return SysTick::Instance()->AddTick(TickRepeate::Get(tick, times));
}

TickLerpFloat* Tick::LerpFloat(float from, float to, float time, TickFloatCallback callback,
                               platform::Value userData, const platform::AnimationCurve* curve,
                               EvaluateMode evaluateMode) {
  return SysTick::Instance()->AddTick(
      TickLerpFloat::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpVector3* Tick::LerpVector3(const platform::Vector3& from, const platform::Vector3& to, float time,
                                   TickVector3Callback callback, platform::Value userData,
                                   const platform::AnimationCurve* curve, EvaluateMode evaluateMode) {
  return SysTick::Instance()->AddTick(
      TickLerpVector3::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpBezier* Tick::LerpBezier(const platform::Vector3& from, const platform::Vector3& middle,
                                 const platform::Vector3& to, float time, TickVector3Callback callback,
                                 platform::Value userData, const platform::AnimationCurve* curve,
                                 EvaluateMode evaluateMode) {
  return SysTick::Instance()->AddTick(
      TickLerpBezier::Get(from, middle, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

}  // namespace crisp
