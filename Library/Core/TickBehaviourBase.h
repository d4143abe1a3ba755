// TickBehaviourBase: the one-tick slot shared by TickBehaviour (stepped in the frame update) and
// TickBehaviourLateUpdate (stepped in the late frame update). A component of this kind runs at most
// one tick at a time on its own scene object, independent of SysTick; several are composed with
// sequences and parallels.
//
// Stepping: delta = (unscaled frame delta when `unscaleTime`, else the scaled one) × `scale`. A tick
// started or stopped from inside the running step takes effect right after that step, and a
// replacing tick gets its first step in the next frame.
//
// Ownership: the component owns the tick in its slot (and one pending replacement); ticks handed to
// StartTick must not run anywhere else. Main thread only.
#pragma once

#include <cstdint>

#include "Library/Core/Ticks.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace crisp {

class TickBehaviourBase : public platform::MonoBehaviour {
 public:
  // Outside a step: the running tick (unless it is `tick` itself) is left and disposed, then `tick`
  // is entered. During a step: `tick` replaces the running one after the step.
  void StartTick(Tick* tick);
  // Outside a step: the running tick is left and disposed. During a step: it is after the step.
  void StopTick();

  TickDelay* Delay(float delay, TickAction callback, platform::Value userData = {});
  TickFrame* Frame(int32_t frame, TickAction callback, platform::Value userData = {});
  TickDelegate* WaitForSignal(TickSignal callback, platform::Value userData = {});
  // With a positive delay: a sequence of a delay and a loop, both calling the callback.
  Tick* Loop(float interval, TickAction callback, float delay = 0, platform::Value userData = {});
  TickRepeate* Repeate(Tick* tick, int32_t times = -1);
  TickLerpVector3* LerpVector3(const platform::Vector3& from, const platform::Vector3& to, float time,
                               TickVector3Callback callback, platform::Value userData = {},
                               const platform::AnimationCurve* curve = nullptr,
                               EvaluateMode evaluateMode = EvaluateMode::Stretch);
  template <typename... Ticks>
  TickSequence* Sequence(Tick* tick1, Ticks*... ticks) {
    return Started(TickSequence::Get(tick1, ticks...));
  }
  template <typename... Ticks>
  TickParallel* Parallel(Tick* tick1, Ticks*... ticks) {
    return Started(TickParallel::Get(tick1, ticks...));
  }

  float scale = 1;
  bool unscaleTime = false;
  bool bInTick = false;
  bool bCurrentElementRemoved = false;
  Tick* current = nullptr;
  Tick* next = nullptr;

 protected:
  TickBehaviourBase() = default;

  // One step of the slot; the subclass calls it from its (late) frame update.
  void Step();

  // The behaviour of kind T on `go` (added when missing), set to the given time source.
  template <typename T>
  static T* GetOn(platform::GameObject* go, bool unscaleTime) {
    T* behaviour = go->GetOrAddComponent<T>();
    behaviour->unscaleTime = unscaleTime;
    return behaviour;
  }

  template <typename T>
  T* Started(T* tick) {
    StartTick(tick);
    return tick;
  }

 private:
  // A replacement requested during a step that is itself replaced or cancelled never entered:
  // it goes straight back to its pool.
  void DropPending();
};

}  // namespace crisp
