/*
 * Walks a list of owned children by index: the child there gets the steps, and when it finishes,
 * index moves on and the next is entered.
 */
#include "Library/Core/TickSequence.h"

namespace crisp {

TickSequence* TickSequence::Get(std::span<Tick* const> ticks) {
  TickSequence* sequence = Take();
  sequence->ticks.Clear();
  sequence->index = 0;
  for (Tick* tick : ticks) {
    if (tick != nullptr) sequence->ticks.Add(tick);
  }
  return sequence;
}

void TickSequence::ReleaseHeld() {
  for (int32_t i = 0; i < ticks.Count(); ++i) ticks[i]->Dispose();
  ticks.Clear();
}

void TickSequence::OnEnter() {
  if (ticks.Count() == 0) return;
  index = 0;
  ticks[0]->OnEnter();
}

void TickSequence::OnLeave() {
  // After a normal end index equals the count, so the last child, already left in OnTick, is not
  // left twice.
  if (index >= 0 && index < ticks.Count()) ticks[index]->OnLeave();
}

bool TickSequence::OnTick(float delta) {
  if (index >= ticks.Count()) return true;
  Tick* child = ticks[index];
  if (child->OnTick(delta)) return true;
  child->OnLeave();
  ++index;
  if (index >= ticks.Count()) return false;
  ticks[index]->OnEnter();
  return true;
}

}  // namespace crisp
