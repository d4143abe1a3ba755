#pragma once
// Waits between tries of something that keeps failing (a report post, a download, a list fetch):
// the ceiling starts at `minimum` seconds and doubles with each failure up to `maximum`; each delay
// is drawn between half and all of the ceiling, so a failing server is not hammered, clients that
// failed together do not come back together, and no wait exceeds `maximum`. A success resets it.
//
//   RetryBackoff backoff;               // 0.5 s doubling to 30 s
//   float wait = backoff.NextDelay();   // after each failure
//   backoff.Reset();                    // after a success
//
// Not thread-safe: one owner. The jitter uses its own generator, so it leaves the game's shared
// random sequence alone.
#include <cstdint>
#include <random>

namespace crisp {

class RetryBackoff {
 public:
  explicit RetryBackoff(float minimum = 0.5f, float maximum = 30.0f, std::uint32_t seed = std::random_device{}())
      : minimum_(minimum), maximum_(maximum), random_(seed) {}

  // Seconds to wait before the next try, counting one more failure.
  float NextDelay();
  void Reset() { failures_ = 0; }
  int failures() const { return failures_; }
  void Configure(float minimum, float maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }

 private:
  float minimum_;
  float maximum_;
  int failures_ = 0;
  std::minstd_rand random_;
};

}  // namespace crisp
