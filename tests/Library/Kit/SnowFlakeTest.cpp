#include <gtest/gtest.h>

#include "Library/Kit/SnowFlake.h"

namespace crisp {
namespace {

// A clock the test moves by hand; the wait for the next millisecond advances it on each read.
struct FakeClock {
  static inline std::int64_t now = 0;
  static inline int readsUntilTick = -1;  // reads left before the clock moves on by itself
  static std::int64_t Read() {
    if (readsUntilTick > 0 && --readsUntilTick == 0) ++now;
    return now;
  }
};

class SnowFlakeTest : public ::testing::Test {
 protected:
  void SetUp() override { SnowFlake::SetClock(&FakeClock::Read); }
  void TearDown() override { SnowFlake::SetClock(nullptr); }
};

constexpr std::int64_t Sequence(std::int64_t id) { return id & SnowFlake::MaxSequence; }
constexpr std::int64_t Stamp(std::int64_t id) { return (id >> SnowFlake::TimestampLeft) + SnowFlake::StartStamp; }

TEST_F(SnowFlakeTest, LaysOutStampIdsAndSequence) {
  FakeClock::now = SnowFlake::StartStamp + 1'000'000'000'000;  // a millisecond no earlier test used
  FakeClock::readsUntilTick = -1;
  std::int64_t first = SnowFlake::NextId();
  std::int64_t second = SnowFlake::NextId();
  EXPECT_EQ(Stamp(first), FakeClock::now);
  EXPECT_EQ(Sequence(first), 0);
  EXPECT_EQ(second - first, 1);
  EXPECT_EQ((first >> SnowFlake::DatacenterLeft) & SnowFlake::MaxDatacenterNum, 1);
  EXPECT_EQ((first >> SnowFlake::MachineLeft) & SnowFlake::MaxMachineNum, 1);

  ++FakeClock::now;
  EXPECT_EQ(Sequence(SnowFlake::NextId()), 0);
  FakeClock::now -= 5;  // the clock went back: stay on the last millisecond
  std::int64_t back = SnowFlake::NextId();
  EXPECT_EQ(Stamp(back), FakeClock::now + 5);
  EXPECT_EQ(Sequence(back), 1);
}

TEST_F(SnowFlakeTest, The4097thIdOfAMillisecondWaitsForTheNext) {
  FakeClock::now = SnowFlake::StartStamp + 2'000'000'000'000;
  FakeClock::readsUntilTick = -1;
  std::int64_t start = FakeClock::now;
  std::int64_t last = 0;
  for (int i = 0; i < 4096; ++i) last = SnowFlake::NextId();
  EXPECT_EQ(Sequence(last), 4095);
  EXPECT_EQ(Stamp(last), start);
  FakeClock::readsUntilTick = 10;  // the clock ticks while NextId waits
  std::int64_t next = SnowFlake::NextId();
  EXPECT_EQ(Stamp(next), start + 1);
  EXPECT_EQ(Sequence(next), 0);
  EXPECT_GT(next, last);
}

}  // namespace
}  // namespace crisp
