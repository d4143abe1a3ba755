// TickDelegate: runs while its signal callback returns true for `userData`; finishes at the first
// false. The callback must be set.
#pragma once

#include "Library/Core/PooledTick.h"

namespace crisp {

class TickDelegate : public PooledTick<TickDelegate> {
 public:
  [[nodiscard]] static TickDelegate* Get(TickSignal callback, platform::Value userData);

  bool OnTick(float delta) override;

  platform::Value userData;
  TickSignal callback;
};

}  // namespace crisp
