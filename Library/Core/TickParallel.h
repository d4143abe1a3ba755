// TickParallel: runs its children side by side with the same delta. A child that finishes is left
// (not disposed) and drops out of the current run; the parallel finishes in the step where its last
// running child finishes, and at once when it has no children. Owns its children like a sequence.
#pragma once

#include <span>

#include "Library/Core/BetterList.h"
#include "Library/Core/PooledTick.h"

namespace crisp {

class TickParallel : public PooledTick<TickParallel> {
 public:
  [[nodiscard]] static TickParallel* Get(std::span<Tick* const> ticks);
  template <typename... Ticks>
  [[nodiscard]] static TickParallel* Get(Tick* tick1, Ticks*... ticks) {
    Tick* const all[] = {tick1, ticks...};
    return Get(std::span<Tick* const>(all));
  }

  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  BetterList<Tick*> ticks;     // the children
  BetterList<Tick*> elements;  // the children still running in the current run

 private:
  friend PooledTick<TickParallel>;
  // Disposes the children: a composite owns them from Get to Dispose.
  void ReleaseHeld();
};

template <typename... Ticks>
TickParallel* Tick::Parallel(Tick* tick1, Ticks*... ticks) {
  TickParallel* parallel = TickParallel::Get(tick1, ticks...);
  AddToScheduler(parallel);
  return parallel;
}

}  // namespace crisp
