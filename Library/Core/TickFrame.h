// TickFrame: fires its callback once, in the first step at least `dutaion` frames after the frame
// in which it was entered (with dutaion <= 0: in its first step), then finishes.
#pragma once

#include <cstdint>

#include "Library/Core/PooledTick.h"

namespace crisp {

class TickFrame : public PooledTick<TickFrame> {
 public:
  [[nodiscard]] static TickFrame* Get(int32_t dutaion, TickAction callback, platform::Value userData);

  void OnEnter() override;
  bool OnTick(float delta) override;

  TickAction callback;
  int32_t dutaion = 0;
  int32_t mark = 0;  // frame counter at entry
  platform::Value userData;
};

}  // namespace crisp
