// TickDelay: fires its callback once, at the first step where more than `dutaion` seconds have
// passed since it was entered, then finishes. The callback may be empty (the tick only waits).
#pragma once

#include "Library/Core/PooledTick.h"

namespace crisp {

class TickDelay : public PooledTick<TickDelay> {
 public:
  [[nodiscard]] static TickDelay* Get(float dutaion, TickAction callback, platform::Value userData);

  void OnEnter() override;
  bool OnTick(float delta) override;

  TickAction callback;
  float dutaion = 0;
  float elapsed = 0;
  platform::Value userData;
};

}  // namespace crisp
