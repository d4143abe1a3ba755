/*
 * Runs a single tick slot whose changes are deferred while its tick is being stepped. Outside a
 * step, StartTick and StopTick act on `current` directly; inside one, they only record the wish in
 * `next` and `bCurrentElementRemoved`, and Step carries it out once OnTick returns. The factories
 * all start their tick through Started.
 */
#include "Library/Core/TickBehaviourBase.h"

#include "platform/core/Time.h"

namespace crisp {

void TickBehaviourBase::DropPending() {
  // When `next` is the running tick itself, only the reference is dropped, because Step still has
  // to leave and dispose it.
  if (next != nullptr && next != current) next->Dispose();
  next = nullptr;
}

void TickBehaviourBase::StartTick(Tick* tick) {
  if (bInTick) {
    if (next != tick) DropPending();
    next = tick;
    // Makes Step swap even if the running tick's OnTick returns true.
    bCurrentElementRemoved = true;
    return;
  }
  if (current != nullptr && current != tick) {
    Tick* old = current;
    // The slot is emptied first, so a StopTick called from OnLeave finds nothing to dispose a
    // second time.
    current = nullptr;
    old->OnLeave();
    old->Dispose();
  }
  current = tick;
  if (current != nullptr) current->OnEnter();
}

void TickBehaviourBase::StopTick() {
  if (bInTick) {
    // If A's step starts B and then stops, B is disposed without being entered, and A is left and
    // disposed after the step.
    DropPending();
    bCurrentElementRemoved = true;
    return;
  }
  if (current == nullptr) return;
  Tick* old = current;
  current = nullptr;
  next = nullptr;
  old->OnLeave();
  old->Dispose();
}

void TickBehaviourBase::Step() {
  if (current == nullptr && next == nullptr) return;
  bInTick = true;
  bCurrentElementRemoved = false;
  const float delta = (unscaleTime ? platform::Time::unscaledDeltaTime() : platform::Time::deltaTime()) * scale;
  try {
    // An empty slot counts as finished, which lets a waiting `next` enter.
    const bool keep = current != nullptr && current->OnTick(delta);
    if (!keep || bCurrentElementRemoved) {
      if (current != nullptr) {
        current->OnLeave();
        // Restarting the running tick from its own step re-enters it instead of disposing it.
        if (current != next) current->Dispose();
      }
      // Read only after OnLeave, since a StartTick made there is still deferred and lands in
      // `next`.
      current = next;
      next = nullptr;
      if (current != nullptr) current->OnEnter();
    }
  } catch (...) {
    bInTick = false;  // a failing step must not leave the slot marked as running
    throw;
  }
  bInTick = false;
}

TickDelay* TickBehaviourBase::Delay(float delay, TickAction callback, platform::Value userData) {
  return Started(TickDelay::Get(delay, std::move(callback), std::move(userData)));
}

TickFrame* TickBehaviourBase::Frame(int32_t frame, TickAction callback, platform::Value userData) {
  return Started(TickFrame::Get(frame, std::move(callback), std::move(userData)));
}

TickDelegate* TickBehaviourBase::WaitForSignal(TickSignal callback, platform::Value userData) {
  return Started(TickDelegate::Get(std::move(callback), std::move(userData)));
}

Tick* TickBehaviourBase::Loop(float interval, TickAction callback, float delay, platform::Value userData) {
  if (delay <= 0) return Started(TickLoop::Get(interval, std::move(callback), std::move(userData)));
  TickDelay* first = TickDelay::Get(delay, callback, userData);
  TickLoop* then = TickLoop::Get(interval, std::move(callback), std::move(userData));
  return Started(TickSequence::Get(first, then));
}

// `tick` must not come from this component's own factories: it would already occupy the slot, and
// starting the repeat would dispose it.
TickRepeate* TickBehaviourBase::Repeate(Tick* tick, int32_t times) { return Started(TickRepeate::Get(tick, times)); }

TickLerpVector3* TickBehaviourBase::LerpVector3(const platform::Vector3& from, const platform::Vector3& to,
                                                float time, TickVector3Callback callback,
                                                platform::Value userData, const platform::AnimationCurve* curve,
                                                EvaluateMode evaluateMode) {
  return Started(TickLerpVector3::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

}  // namespace crisp
