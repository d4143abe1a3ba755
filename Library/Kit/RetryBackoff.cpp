#include "Library/Kit/RetryBackoff.h"

#include <algorithm>
#include <cmath>

namespace crisp {

float RetryBackoff::NextDelay() {
  // 2^failures stays finite for any count: the exponent is capped where the delay saturates.
  const int exponent = std::min(failures_, 30);
  ++failures_;
  const float base = std::min(max_, first_ * std::ldexp(1.0f, exponent));
  std::uniform_real_distribution<float> spread(1.0f - jitter_, 1.0f + jitter_);
  return std::clamp(base * spread(random_), 0.0f, max_ * (1.0f + jitter_));
}

}  // namespace crisp
