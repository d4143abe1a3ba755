// TickLoop: fires its callback at every step where `interval` seconds or more have gathered since
// entry or the last call, then starts counting from 0 again (the excess is dropped). Never finishes
// by itself. The callback may be empty.
#pragma once

#include "Library/Core/PooledTick.h"

namespace crisp {

class TickLoop : public PooledTick<TickLoop> {
 public:
  [[nodiscard]] static TickLoop* Get(float interval, TickAction callback, platform::Value userData);

  void OnEnter() override;
  bool OnTick(float delta) override;

  TickAction callback;
  float interval = 0;
  float elapsed = 0;
  platform::Value userData;
};

}  // namespace crisp
