/*
 * Adds up step deltas from entry and ends with one call when the sum passes the limit.
 */
#include "Library/Core/TickDelay.h"

namespace crisp {

TickDelay* TickDelay::Get(float dutaion, TickAction callback, platform::Value userData) {
  TickDelay* tick = Take();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  tick->dutaion = dutaion;
  tick->elapsed = 0;
  return tick;
}

void TickDelay::OnEnter() { elapsed = 0; }

bool TickDelay::OnTick(float delta) {
  elapsed += delta;
  // A sum equal to dutaion still waits: at 2, reaching 2.0 goes on and 2.1 fires.
  if (elapsed <= dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace crisp
