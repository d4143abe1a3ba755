#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "FixedPointPhysics/Interop/Decimal.h"

namespace crisp {
namespace {

// Exponents beyond what the decimal type holds used to read as infinity, whose text then ran past
// the end of its digits; they are refused like any other text that is no decimal.
TEST(DecimalRangeTest, ExponentsBeyondTheTypeAreRefusedAndNonFiniteValuesHaveAText) {
  for (const char* text : {"0011E000101000010", "1e999999999999", "-7E+2147483648"}) {
    EXPECT_THROW(Decimal{std::string(text)}, std::runtime_error) << text;
  }
  EXPECT_EQ((Decimal(1) / Decimal(0)).ToString(), "Infinity");
  EXPECT_EQ((Decimal(-1) / Decimal(0)).ToString(), "-Infinity");
  EXPECT_EQ((Decimal(0) / Decimal(0)).ToString(), "NaN");
  EXPECT_EQ(Decimal(std::string("1e-5")).ToString(), "0.00001");
}

}  // namespace
}  // namespace crisp
