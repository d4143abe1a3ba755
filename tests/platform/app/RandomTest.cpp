/*
 * Pins down the bounds and the repeatability of the random ranges. Each sequence starts from
 * InitState, so the same seed must give the same draws.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/app/Random.h"

using crisp::platform::Random;

TEST(RandomTest, IntRangeExcludesMaxAndEqualBoundsGiveMaxWithoutADraw) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // With 2000 draws over five values, a missing one means a wrong range rather than bad luck.
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  Random::InitState(11);
  int first = Random::Range(0, 1000000);
  Random::InitState(11);
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(0, 1000000), first) << "equal bounds must not consume a draw";
  std::set<int> reversed;
  for (int i = 0; i < 500; ++i) reversed.insert(Random::Range(3, 1));
  // Reversed bounds still include the first and exclude the second, so (3, 1) gives 3 and 2.
  EXPECT_EQ(reversed, (std::set<int>{2, 3}));
  // This span is 2^32 - 1, more than an int can hold.
  int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, FloatRangeIsInclusiveAndEqualBoundsGiveMin) {
  Random::InitState(3);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(Random::Range(0.25f, 0.25f), 0.25f);
  Random::InitState(5);
  float a = Random::Range(0.0f, 1.0f);
  Random::InitState(5);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), a);
}
