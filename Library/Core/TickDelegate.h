// TickDelegate: runs while its signal callback returns true for `userData`; finishes at the first
// false. The callback must be set.
#pragma once

#include "Library/Core/Tick.h"

namespace crisp {

class TickDelegate : public Tick {
 public:
  static TickDelegate* Get(TickSignal callback, platform::Value userData);

  void Dispose() override;
  bool OnTick(float delta) override;

  platform::Value userData;
  TickSignal callback;
};

}  // namespace crisp
