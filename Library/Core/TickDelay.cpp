#include "Library/Core/TickDelay.h"

#include "Library/Core/RecordPool.h"

namespace crisp {

TickDelay* TickDelay::Get(float dutaion, TickAction callback, platform::Value userData) {
  TickDelay* tick = RecordPool<TickDelay>::Take();
  tick->TakeHandle();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  tick->dutaion = dutaion;
  tick->elapsed = 0;
  return tick;
}

void TickDelay::Dispose() {
  RecordPool<TickDelay>::Return(this);
  Tick::Dispose();
}

void TickDelay::OnEnter() { elapsed = 0; }

bool TickDelay::OnTick(float delta) {
  elapsed += delta;
  if (elapsed <= dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace crisp
