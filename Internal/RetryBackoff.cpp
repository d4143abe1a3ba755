/*
 * Doubles the delay with each failure up to `maximum_`, then picks a random point in its upper
 * half.
 */
#include "Internal/RetryBackoff.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace crisp {

float RetryBackoff::NextDelay() {
  thread_local std::mt19937 random{std::random_device{}()};
  // With a minimum of 1 and a maximum of 60, the fourth failure gives 8, so the wait lies between
  // 4 and 8.
  const float ceiling = std::min(maximum_, minimum_ * std::ldexp(1.0f, std::min(failures_, 30)));
  ++failures_;
  std::uniform_real_distribution<float> share(0.5f, 1.0f);
  return std::max(0.0f, ceiling * share(random));
}

}  // namespace crisp
