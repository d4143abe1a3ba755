// The stored tables are exactly what the single-precision rules give, entry by entry.
#include <gtest/gtest.h>

#include <bit>

#include "FixedPointPhysics/FixedPointLut.h"
#include "FixedPointPhysics/LookupTableRules.h"

namespace crisp {
namespace {

TEST(FixedPointLookupTables, TellingRowsAndStepConstants) {
  const float pi = std::bit_cast<float>(0x40490FDBU);
  EXPECT_EQ(std::bit_cast<uint32_t>(pi / 2.0f / 1608.0f), 0x3A800A19U);
  EXPECT_EQ(std::bit_cast<uint32_t>(1.0f / 1608.0f), 0x3A23065EU);
  EXPECT_EQ(FixedPointLut::SinLut[0], 0);
  EXPECT_EQ(FixedPointLut::SinLut[1], 4195596);
  EXPECT_EQ(FixedPointLut::SinLut[1607], 4294965248);
  EXPECT_EQ(FixedPointLut::TanLut[1], 4195598);
  EXPECT_EQ(FixedPointLut::TanLut[1607], 4397168328704);
  EXPECT_EQ(FixedPointLut::AcosLut[0], 6746519040);
  EXPECT_EQ(FixedPointLut::AcosLut[1607], 151482624);
}

// ASSERT stops at the first entry that departs from its rule. The second loop starts at 1 because
// it looks back one entry; it lets neighbouring sines be equal but wants each arc cosine strictly
// smaller than the one before.
TEST(FixedPointLookupTables, EveryStoredEntryFollowsTheRules) {
  for (int i = 0; i < FixedPointLut::Size; ++i) {
    ASSERT_EQ(FixedPointLut::SinLut[i], LookupTableRules::SinEntry(i)) << "SinLut " << i;
    ASSERT_EQ(FixedPointLut::TanLut[i], LookupTableRules::TanEntry(i)) << "TanLut " << i;
    ASSERT_EQ(FixedPointLut::AcosLut[i], LookupTableRules::AcosEntry(i)) << "AcosLut " << i;
  }
  for (int i = 1; i < FixedPointLut::Size; ++i) {
    EXPECT_GE(FixedPointLut::SinLut[i], FixedPointLut::SinLut[i - 1]) << i;
    EXPECT_LT(FixedPointLut::AcosLut[i], FixedPointLut::AcosLut[i - 1]) << i;
  }
}

}  // namespace
}  // namespace crisp
