// PooledTick<Derived, Base>: the pool shape every framework tick class shares, once.
//
//   class TickDelay : public PooledTick<TickDelay> { ... };
//   TickDelay* tick = Take();    // in Get: a record of the class's own pool with the next handle
//   tick->Dispose();             // handle -1, what it holds released, back to the pool
//
// A class that holds other ticks releases them in its own `ReleaseHeld()` (found at compile
// time, no virtual call). A class whose handle outlives Dispose says so with
// `static constexpr bool KeepsHandleOnDispose = true`. Main thread only, like the pools.
#pragma once

#include "Library/Core/RecordPool.h"
#include "Library/Core/Tick.h"

namespace crisp {

template <typename Derived, typename Base = Tick>
class PooledTick : public Base {
 public:
  void Dispose() override {
    auto* self = static_cast<Derived*>(this);
    // The handle goes first: nothing released below may still see the tick as live.
    if constexpr (!Derived::KeepsHandleOnDispose) Tick::Dispose();
    self->ReleaseHeld();
    RecordPool<Derived>::Return(self);
  }

  static constexpr bool KeepsHandleOnDispose = false;

 protected:
  // A record from the class's pool (or a new one) that has taken the next handle of SysTick.
  [[nodiscard]] static Derived* Take() {
    Derived* tick = RecordPool<Derived>::Take();
    tick->TakeHandle();
    return tick;
  }
  // Nothing held by default.
  void ReleaseHeld() {}
};

}  // namespace crisp
