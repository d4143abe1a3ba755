/*
 * Passes steps to an inner tick and enters it again when it finishes, until the wanted number of
 * runs is done.
 */
#include "Library/Core/TickRepeate.h"

namespace crisp {

TickRepeate* TickRepeate::Get(Tick* tick, int32_t total) {
  TickRepeate* repeat = Take();
  repeat->tick = tick;
  repeat->total = total;
  repeat->times = 0;
  return repeat;
}

void TickRepeate::ReleaseHeld() {
  if (tick != nullptr) tick->Dispose();
}

void TickRepeate::OnEnter() {
  times = 0;
  if (tick != nullptr) tick->OnEnter();
}

void TickRepeate::OnLeave() {
  if (tick != nullptr) tick->OnLeave();
}

bool TickRepeate::OnTick(float delta) {
  if (tick == nullptr) return false;  // nothing to repeat
  if (tick->OnTick(delta)) return true;
  tick->OnLeave();
  ++times;
  // Total 2 restarts after run 1 and ends after run 2; a total of 0 does not match.
  if (times == total) return false;
  tick->OnEnter();
  return true;
}

}  // namespace crisp
