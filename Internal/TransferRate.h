// Bytes per second of a running download over the last few seconds, and the time it still needs
// at that rate. Fed with the verified byte count; main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

namespace crisp {

class TransferRate {
 public:
  static constexpr double Window = 5.0;

  void Reset(double now);
  // The byte count reached at `now` (seconds of real time).
  void Sample(double now, std::int64_t bytes);
  // 0 until two samples lie apart in time.
  double BytesPerSecond(double now) const;
  // Seconds to finish `remaining` bytes at the current rate; -1 while the rate is unknown.
  double SecondsRemaining(double now, std::int64_t remaining) const;

 private:
  std::deque<std::pair<double, std::int64_t>> samples_;
};

}  // namespace crisp
