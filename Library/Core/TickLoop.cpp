/*
 * Gathers step deltas and calls back whenever they reach the interval.
 */
#include "Library/Core/TickLoop.h"

namespace crisp {

TickLoop* TickLoop::Get(float interval, TickAction callback, platform::Value userData) {
  TickLoop* tick = Take();
  tick->callback = std::move(callback);
  tick->interval = interval;
  tick->userData = std::move(userData);
  tick->elapsed = 0;
  return tick;
}

void TickLoop::OnEnter() { elapsed = 0; }

bool TickLoop::OnTick(float delta) {
  elapsed += delta;
  if (elapsed >= interval) {
    if (callback) callback(userData);
    // With interval 1, a step of 2.5 makes one call, not two, and counting resumes from 0.
    elapsed = 0;
  }
  return true;
}

}  // namespace crisp
