// Monotonic time sources for the frame loop. The engine samples its clock once per frame and for
// real-time reads; tests replace it with a ManualClock.
#pragma once

#include <chrono>

namespace crisp::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary fixed origin; never decreases.
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// Time moves only when told. Main thread only.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0) : now_(start) {}
  double Now() const override { return now_; }
  // Negative steps are ignored: the clock is monotonic.
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_;
};

}  // namespace crisp::platform
