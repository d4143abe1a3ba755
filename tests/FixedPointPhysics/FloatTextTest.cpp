// Our float text against fixed expectations and against the standard library's std::to_chars
// (where it has the floating-point forms), whose output the text forms have always had.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "FixedPointPhysics/BitCast.h"
#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FloatText.h"

namespace crisp {
namespace {

TEST(FloatText, ShortestTable) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-1.5f, "-1.5"},
      {1e-5f, "1e-05"},          // shorter than 0.00001
      {1e-3f, "0.001"},          // a tie in length goes to the plain form
      {1e-4f, "1e-04"},
      {1e10f, "1e+10"},
      {123456.7f, "123456.7"},
      {2147483648.0f, "2147483648"},  // exact integer digits, not 2147483600
      {33596768.0f, "33596768"},
      {std::ldexp(1.0f, -32), "2.3283064e-10"},  // one raw unit
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},  // the lower gap is not halved here
      {16777216.0f, "16777216"},  // a power of two with a halved lower gap
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText::Shortest(c.value), c.text) << c.text;
}

TEST(FloatText, FixedTable) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.25f, 1, "0.2"},    // exact ties go to the even digit
      {0.75f, 1, "0.8"},
      {0.05f, 1, "0.1"},    // the float is just above 0.05
      {-0.04f, 1, "-0.0"},  // the sign stays
      {0.0f, 1, "0.0"},
      {-2.96f, 1, "-3.0"},
      {1e10f, 1, "10000000000.0"},
      {2.5f, 0, "2"},
      {3.5f, 0, "4"},
      {std::numeric_limits<float>::max(), 1, "340282346638528859811704183484516925440.0"},
      {std::numeric_limits<float>::denorm_min(), 3, "0.000"},
      {1.0f / 3.0f, 9, "0.333333343"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText::Fixed(c.value, c.decimals), c.text) << c.text;
}

#if defined(__cpp_lib_to_chars)
std::string StandardShortest(float value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string StandardFixed(float value, int decimals) {
  char text[128];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// Random bit patterns (every exponent and every kind of float) and the floats that fixed-point
// values convert to, the inputs of the text forms.
TEST(FloatText, MatchesTheStandardLibrary) {
  std::mt19937_64 random(2026);
  long failures = 0;
  for (int i = 0; i < 100000 && failures < 20; ++i) {
    uint64_t bits = random();
    float anyFloat = BitCast<float>(static_cast<uint32_t>(bits));
    float fromFixed = FixedPoint64::FromRaw(static_cast<int64_t>(bits) >> (i % 64)).AsFloat();
    for (float value : {anyFloat, fromFixed}) {
      if (std::isnan(value)) continue;  // the standard's NaN text carries a sign we do not rely on
      std::string shortest = FloatText::Shortest(value);
      std::string fixed = FloatText::Fixed(value, 1);
      if (shortest != StandardShortest(value) || fixed != StandardFixed(value, 1)) {
        ++failures;
        ADD_FAILURE() << "bits " << BitCast<uint32_t>(value) << ": " << shortest << " / " << fixed << ", standard "
                      << StandardShortest(value) << " / " << StandardFixed(value, 1);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}
#endif

}  // namespace
}  // namespace crisp
