#include "Library/Core/TickDelegate.h"

#include "Library/Core/RecordPool.h"

namespace crisp {

TickDelegate* TickDelegate::Get(TickSignal callback, platform::Value userData) {
  TickDelegate* tick = RecordPool<TickDelegate>::Take();
  tick->TakeHandle();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  return tick;
}

void TickDelegate::Dispose() {
  RecordPool<TickDelegate>::Return(this);
  Tick::Dispose();
}

bool TickDelegate::OnTick(float) { return callback(userData); }

}  // namespace crisp
