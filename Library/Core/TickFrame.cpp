#include "Library/Core/TickFrame.h"

#include "Library/Core/RecordPool.h"
#include "platform/core/Time.h"

namespace crisp {

TickFrame* TickFrame::Get(int32_t dutaion, TickAction callback, platform::Value userData) {
  TickFrame* tick = RecordPool<TickFrame>::Take();
  tick->TakeHandle();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  tick->dutaion = dutaion;
  tick->mark = 0;
  return tick;
}

void TickFrame::Dispose() {
  RecordPool<TickFrame>::Return(this);
  Tick::Dispose();
}

void TickFrame::OnEnter() { mark = platform::Time::frameCount(); }

bool TickFrame::OnTick(float) {
  if (platform::Time::frameCount() - mark < dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace crisp
