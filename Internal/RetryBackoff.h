// Waits between retries of a failing request: the first delay is `minimum` seconds, each further
// failure doubles it up to `maximum`, and every delay is drawn between half and all of that, so
// many clients that failed together do not come back together. A success resets it.
// Not thread-safe; each routine keeps its own.
#pragma once

namespace crisp {

class RetryBackoff {
 public:
  RetryBackoff(float minimum = 0.5f, float maximum = 30.0f) : minimum_(minimum), maximum_(maximum) {}

  // The delay before the next try, counting one more failure.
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
};

}  // namespace crisp
