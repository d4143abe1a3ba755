/*
 * Reads the clock chosen by `timeScale` and rounds milliseconds down, so half a millisecond before
 * a delayed mark gives -1, not 0.
 */
#include "Library/Kit/TimeElapsed.h"

#include <cmath>

#include "platform/core/Time.h"

namespace crisp {

float TimeElapsed::Now() const {
  return timeScale ? platform::Time::time() : platform::Time::realtimeSinceStartup();
}

std::int32_t TimeElapsed::milliseconds() const {
  return static_cast<std::int32_t>(std::floor(seconds() * 1000.0f));
}

}  // namespace crisp
