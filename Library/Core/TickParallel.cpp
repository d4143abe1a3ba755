/*
 * Steps a list of children together. Entry copies the owned children from ticks into elements,
 * stepping takes finished ones out of elements, and leaving covers those that remain; ticks stays
 * whole, so a later entry starts them all again.
 */
#include "Library/Core/TickParallel.h"

namespace crisp {

TickParallel* TickParallel::Get(std::span<Tick* const> ticks) {
  TickParallel* parallel = Take();
  parallel->ticks.Clear();
  parallel->elements.Clear();
  for (Tick* tick : ticks) {
    if (tick != nullptr) parallel->ticks.Add(tick);
  }
  return parallel;
}

void TickParallel::ReleaseHeld() {
  for (int32_t i = 0; i < ticks.Count(); ++i) ticks[i]->Dispose();
  ticks.Clear();
  elements.Clear();
}

void TickParallel::OnEnter() {
  elements.Clear();
  for (int32_t i = 0; i < ticks.Count(); ++i) elements.Add(ticks[i]);
  for (int32_t i = 0; i < elements.Count(); ++i) elements[i]->OnEnter();
}

void TickParallel::OnLeave() {
  for (int32_t i = 0; i < elements.Count(); ++i) elements[i]->OnLeave();
  elements.Clear();
}

bool TickParallel::OnTick(float delta) {
  for (int32_t i = 0; i < elements.Count();) {
    Tick* child = elements[i];
    if (child->OnTick(delta)) {
      ++i;
    } else {
      child->OnLeave();
      // The index is not advanced here, since another child may now sit in this slot.
      elements.RemoveAt(i);
    }
  }
  return elements.Count() > 0;
}

}  // namespace crisp
