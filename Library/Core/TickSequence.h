// TickSequence: runs its children one after another. A finished child is left (not disposed) and
// the next one is entered in the same step, getting its first step in the next frame; the sequence
// finishes with its last child. A sequence without children never finishes. Owns its children:
// disposing the sequence disposes all of them, so it can be entered again (inside a repeat) until
// then.
#pragma once

#include <cstdint>
#include <span>

#include "Library/Core/BetterList.h"
#include "Library/Core/PooledTick.h"

namespace crisp {

class TickSequence : public PooledTick<TickSequence> {
 public:
  [[nodiscard]] static TickSequence* Get(std::span<Tick* const> ticks);
  template <typename... Ticks>
  [[nodiscard]] static TickSequence* Get(Tick* tick1, Ticks*... ticks) {
    Tick* const all[] = {tick1, ticks...};
    return Get(std::span<Tick* const>(all));
  }

  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  BetterList<Tick*> ticks;
  int32_t index = 0;  // the running child

 private:
  friend PooledTick<TickSequence>;
  // Disposes the children: a composite owns them from Get to Dispose.
  void ReleaseHeld();
};

template <typename... Ticks>
TickSequence* Tick::Sequence(Tick* tick1, Ticks*... ticks) {
  TickSequence* sequence = TickSequence::Get(tick1, ticks...);
  AddToScheduler(sequence);
  return sequence;
}

}  // namespace crisp
