/*
 * Packs a clock reading, two fixed ids and a counter into one integer, keeping the last stamp and
 * counter between calls.
 */
#include "Library/Kit/SnowFlake.h"

#include <chrono>

namespace crisp {

void SnowFlake::SetClock(Clock clock) { clock_ = clock; }

std::int64_t SnowFlake::Now() {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t SnowFlake::NextId() {
  std::int64_t stamp = Now();
  if (stamp < _lastStamp) stamp = _lastStamp;  // the clock went back: stay on the last millisecond
  if (stamp == _lastStamp) {
    // 4095 + 1 masks to 0, the sign that this millisecond is used up.
    _sequence = (_sequence + 1) & MaxSequence;
    if (_sequence == 0) {
      while (stamp <= _lastStamp) stamp = Now();
    }
  } else {
    _sequence = 0;
  }
  _lastStamp = stamp;
  // One millisecond after StartStamp, sequence 0: 4194304 + 131072 + 4096 = 4329472.
  return ((stamp - StartStamp) << TimestampLeft) | (_datacenterId << DatacenterLeft) | (_machineId << MachineLeft) |
         _sequence;
}

}  // namespace crisp
