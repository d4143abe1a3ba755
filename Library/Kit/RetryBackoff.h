#pragma once
// Waits between tries of something that keeps failing (a report post, a download, a list fetch):
// exponential growth with jitter, so a failing server is not hammered and many clients that failed
// together do not retry together. A success resets it.
//
//   RetryBackoff backoff;               // 0.5 s doubling to 30 s, +-25 % jitter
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
  explicit RetryBackoff(float firstDelay = 0.5f, float maxDelay = 30.0f, float jitter = 0.25f,
                        std::uint32_t seed = std::random_device{}())
      : first_(firstDelay), max_(maxDelay), jitter_(jitter), random_(seed) {}

  // Seconds to wait before the next try; grows with every call until Reset.
  float NextDelay();
  void Reset() { failures_ = 0; }
  int failures() const { return failures_; }
  // New bounds from settings that may change between tries; the count of failures stays.
  void Configure(float firstDelay, float maxDelay) {
    first_ = firstDelay;
    max_ = maxDelay;
  }

 private:
  float first_;
  float max_;
  float jitter_;
  int failures_ = 0;
  std::minstd_rand random_;
};

}  // namespace crisp
