// TickRepeate: runs an inner tick `total` times, restarting it (OnLeave, then OnEnter) each time it
// finishes; with total <= 0 it runs until removed. Owns the inner tick: disposing the repeat
// disposes it. Leaving the repeat forwards OnLeave to the inner tick, so after a normal end the
// inner tick is left a second time. Unlike other ticks, a disposed repeat keeps its handle.
#pragma once

#include <cstdint>

#include "Library/Core/PooledTick.h"

namespace crisp {

class TickRepeate : public PooledTick<TickRepeate> {
 public:
  [[nodiscard]] static TickRepeate* Get(Tick* tick, int32_t total);

  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  // A disposed repeat keeps its handle, unlike every other tick.
  static constexpr bool KeepsHandleOnDispose = true;

  Tick* tick = nullptr;
  int32_t total = 0;
  int32_t times = 0;  // completed runs

 private:
  friend PooledTick<TickRepeate>;
  void ReleaseHeld();  // disposes the inner tick
};

}  // namespace crisp
