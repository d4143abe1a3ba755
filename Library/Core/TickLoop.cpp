#include "Library/Core/TickLoop.h"

#include "Library/Core/RecordPool.h"

namespace crisp {

TickLoop* TickLoop::Get(float interval, TickAction callback, platform::Value userData) {
  TickLoop* tick = RecordPool<TickLoop>::Take();
  tick->TakeHandle();
  tick->callback = std::move(callback);
  tick->interval = interval;
  tick->userData = std::move(userData);
  tick->elapsed = 0;
  return tick;
}

void TickLoop::Dispose() {
  RecordPool<TickLoop>::Return(this);
  Tick::Dispose();
}

void TickLoop::OnEnter() { elapsed = 0; }

bool TickLoop::OnTick(float delta) {
  elapsed += delta;
  if (elapsed >= interval) {
    if (callback) callback(userData);
    elapsed = 0;
  }
  return true;
}

}  // namespace crisp
