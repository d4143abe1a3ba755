/*
 * Hands each step to a caller's signal, whose return value decides whether the tick goes on.
 */
#include "Library/Core/TickDelegate.h"

namespace crisp {

TickDelegate* TickDelegate::Get(TickSignal callback, platform::Value userData) {
  TickDelegate* tick = Take();
  tick->callback = std::move(callback);
  tick->userData = std::move(userData);
  return tick;
}

bool TickDelegate::OnTick(float) { return callback(userData); }

}  // namespace crisp
