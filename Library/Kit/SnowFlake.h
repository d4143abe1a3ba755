// 64-bit unique identifiers: milliseconds since StartStamp in bits 22 and up, datacenter id in
// bits 17-21, machine id in bits 12-16, a sequence within the millisecond in bits 0-11.
// Static state without a lock: call NextId from one thread at a time.
#pragma once

#include <cstdint>

namespace crisp {

class SnowFlake {
 public:
  static constexpr std::int64_t StartStamp = 1480166465631;  // 2016-11-26 13:21:05.631 UTC
  static constexpr int SequenceBit = 12;
  static constexpr int MachineBit = 5;
  static constexpr int DatacenterBit = 5;
  static constexpr std::int64_t MaxDatacenterNum = 31;
  static constexpr std::int64_t MaxMachineNum = 31;
  static constexpr std::int64_t MaxSequence = 4095;
  static constexpr int MachineLeft = 12;
  static constexpr int DatacenterLeft = 17;
  static constexpr int TimestampLeft = 22;

  // The next identifier. After 4096 identifiers in one millisecond it waits for the clock to
  // reach the next millisecond.
  static std::int64_t NextId();

  // The clock NextId reads: UTC milliseconds since 1970-01-01. Replaceable so that tests can
  // drive the millisecond; nullptr restores the system clock. Not thread-safe.
  using Clock = std::int64_t (*)();
  static void SetClock(Clock clock);

 private:
  static std::int64_t Now();

  static inline std::int64_t _datacenterId = 1;
  static inline std::int64_t _machineId = 1;
  static inline std::int64_t _sequence = 0;
  static inline std::int64_t _lastStamp = -1;
  static inline Clock clock_ = nullptr;
};

}  // namespace crisp
