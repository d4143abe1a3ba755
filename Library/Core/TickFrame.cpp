/*
 * Waits by comparing the frame counter with the mark taken at entry, whatever the delta.
 */
#include "Library/Core/TickFrame.h"

#include "platform/core/Time.h"

namespace crisp {

TickFrame* TickFrame::Get(int32_t dutaion, TickAction callback, platform::Value userData) {
  TickFrame* tick = Take();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  tick->dutaion = dutaion;
  tick->mark = 0;
  return tick;
}

void TickFrame::OnEnter() { mark = platform::Time::frameCount(); }

bool TickFrame::OnTick(float) {
  // Entered in frame 100 with dutaion 2, frame 101 still waits and frame 102 fires.
  if (platform::Time::frameCount() - mark < dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace crisp
