#include "Library/Kit/RetryBackoff.h"

#include <algorithm>
#include <cmath>

namespace crisp {

float RetryBackoff::NextDelay() {
  // The exponent is capped where the ceiling has long saturated, so it stays finite for any count.
  const float ceiling = std::min(maximum_, minimum_ * std::ldexp(1.0f, std::min(failures_, 30)));
  ++failures_;
  std::uniform_real_distribution<float> share(0.5f, 1.0f);
  return std::max(0.0f, ceiling * share(random_));
}

}  // namespace crisp
