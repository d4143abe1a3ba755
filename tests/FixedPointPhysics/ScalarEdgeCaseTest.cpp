// The raw values the contract fixes for the scalar type, oddities included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FixedPointPhysics/ArgumentOutOfRangeException.h"
#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointMath.h"

namespace crisp {
namespace {

using F = FixedPoint64;

// Pins FixedPoint64 results to exact raw integers, where raw 4294967296 (2^32) stands for 1.0, so
// a changed rounding step, saturation limit or table entry shows up as a mismatch. Table-driven
// tests hand named lambdas to ExpectAll, which runs them in order and compares the raw results.
// Raw builds operands straight from bits, which reaches the extremes and single units. The tests
// share no mutable state, so their order does not matter.
F Raw(int64_t raw) { return F::FromRaw(raw); }

struct Case {
  std::string name;
  std::function<F()> compute;
  int64_t expectedRaw;
};

// EXPECT_EQ is not fatal, so one wrong case still lets the later ones run. An exception from
// compute is not caught here and ends the calling test.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.compute().RawValue(), c.expectedRaw) << c.name;
}

TEST(FixedPoint64Values, ClassWideValuesDeriveFromTheOperators) {
  const int64_t powers[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  const F en[] = {F::EN1, F::EN2, F::EN3, F::EN4, F::EN5, F::EN6, F::EN7, F::EN8};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(en[k], F::One / F(powers[k])) << "EN" << (k + 1);
  EXPECT_EQ(F::Epsilon, F::EN3);
  EXPECT_EQ(F::Deg2Rad, F::Pi / F(180));
  EXPECT_EQ(F::Rad2Deg, F(180) / F::Pi);
  EXPECT_EQ(F::LutInterval, F(F::LUT_SIZE - 1) / F::PiOver2);
  // The raw constants are not exact multiples: 2 * PI is 26986075408 but PI_TIMES_2 is
  // 26986075409. Angle reduction depends on this one unit, as the cases -1 and -PI_TIMES_2 of
  // AngleReductionFlags show.
  EXPECT_EQ(F::PI_TIMES_2, 2 * F::PI + 1);
  EXPECT_EQ(F::PI, 2 * F::PI_OVER_2);
  // MaxValue and MinValue lie inside the int64 range because the outermost raws are reserved:
  // MIN_VALUE is NaN, MIN_VALUE + 1 negative infinity and MAX_VALUE positive infinity.
  EXPECT_EQ(F::MaxValue.RawValue(), 0x7FFFFFFFFFFFFFFE);
  EXPECT_EQ(F::MinValue.RawValue(), static_cast<int64_t>(0x8000000000000002ULL));
  EXPECT_EQ(F::NegativeInfinity.RawValue(), F::MIN_VALUE + 1);
  EXPECT_EQ(FixedPointMath::Deg2Rad, F::Deg2Rad);
  EXPECT_EQ(FixedPointMath::Epsilon.RawValue(), 4294967);
}

TEST(FixedPoint64Values, ArithmeticEdgeCases) {
  // Division rounds to nearest (2/3 is 2863311530.67, stored as ...531), while multiplication
  // floors, so raw -1 * 0.5 gives -1 and raw 1 * 0.5 gives 0. A zero divisor yields -1.0 instead
  // of an error, and a zero modulus returns the dividend. Plain addition wraps. OverflowAdd and
  // OverflowSub saturate at the raw int64 limits, but OverflowMul and an overflowing quotient stop
  // at MaxValue or MinValue.
  ExpectAll({
      {"1/3", [] { return F(1) / F(3); }, 1431655765},
      {"-1/3", [] { return F(-1) / F(3); }, -1431655765},
      {"2/3", [] { return F(2) / F(3); }, 2863311531},
      {"5/0", [] { return F(5) / F::Zero; }, -4294967296},
      {"0/0", [] { return F::Zero / F::Zero; }, -4294967296},
      {"MIN/1", [] { return Raw(F::MIN_VALUE) / F::One; }, F::MinValue.RawValue()},
      {"MAX/1", [] { return Raw(F::MAX_VALUE) / F::One; }, F::MAX_VALUE},
      {"2^62/0.5", [] { return Raw(int64_t{1} << 62) / F::Half; }, F::MaxValue.RawValue()},
      {"raw -1 * 0.5", [] { return Raw(-1) * F::Half; }, -1},
      {"raw 1 * 0.5", [] { return Raw(1) * F::Half; }, 0},
      {"-MIN", [] { return -Raw(F::MIN_VALUE); }, F::MaxValue.RawValue()},
      {"Abs(MIN)", [] { return F::Abs(Raw(F::MIN_VALUE)); }, F::MaxValue.RawValue()},
      {"FastAbs(MIN)", [] { return F::FastAbs(Raw(F::MIN_VALUE)); }, F::MIN_VALUE},
      {"MIN % -1", [] { return Raw(F::MIN_VALUE) % Raw(-1); }, 0},
      {"FastMod(MIN, -1)", [] { return F::FastMod(Raw(F::MIN_VALUE), Raw(-1)); }, 0},
      {"7 % 0", [] { return F(7) % F::Zero; }, F(7).RawValue()},
      {"-7.5 % 2", [] { return F(-7.5) % F(2); }, F(-1.5).RawValue()},
      {"MAX + 1 wraps", [] { return Raw(F::MAX_VALUE) + Raw(1); }, F::MIN_VALUE},
      {"OverflowAdd(MAX, 1)", [] { return F::OverflowAdd(Raw(F::MAX_VALUE), Raw(1)); }, F::MAX_VALUE},
      {"OverflowAdd(MIN, -1)", [] { return F::OverflowAdd(Raw(F::MIN_VALUE), Raw(-1)); }, F::MIN_VALUE},
      {"OverflowSub(MIN, 1)", [] { return F::OverflowSub(Raw(F::MIN_VALUE), Raw(1)); }, F::MIN_VALUE},
      {"OverflowSub(0, MIN)", [] { return F::OverflowSub(F::Zero, Raw(F::MIN_VALUE)); }, F::MAX_VALUE},
      {"OverflowMul(2^20, 2^20)", [] { return F::OverflowMul(F(1 << 20), F(1 << 20)); }, F::MaxValue.RawValue()},
      {"OverflowMul(-2^20, 2^20)", [] { return F::OverflowMul(F(-(1 << 20)), F(1 << 20)); }, F::MinValue.RawValue()},
      {"OverflowMul(3, -0.5)", [] { return F::OverflowMul(F(3), F(-0.5)); }, F(-1.5).RawValue()},
  });
}

// Round sends ties to the even neighbour, so 1.5 and 2.5 both become 2, and a single raw unit
// above 2.5 is enough to reach 3. Floor and Ceiling follow the number line, not the magnitude:
// -1.25 goes to -2 and -1.
TEST(FixedPoint64Values, RoundingAndSign) {
  ExpectAll({
      {"Round 0.5", [] { return F::Round(F(0.5)); }, 0},
      {"Round 1.5", [] { return F::Round(F(1.5)); }, F(2).RawValue()},
      {"Round 2.5", [] { return F::Round(F(2.5)); }, F(2).RawValue()},
      {"Round -0.5", [] { return F::Round(F(-0.5)); }, 0},
      {"Round -1.5", [] { return F::Round(F(-1.5)); }, F(-2).RawValue()},
      {"Round 2.5 + raw 1", [] { return F::Round(F(2.5) + Raw(1)); }, F(3).RawValue()},
      {"Ceiling 1.25", [] { return F::Ceiling(F(1.25)); }, F(2).RawValue()},
      {"Ceiling -1.25", [] { return F::Ceiling(F(-1.25)); }, F(-1).RawValue()},
      {"Ceiling 3", [] { return F::Ceiling(F(3)); }, F(3).RawValue()},
      {"Floor -1.25", [] { return F::Floor(F(-1.25)); }, F(-2).RawValue()},
  });
  EXPECT_EQ(F::Sign(F(-3)), -1);
  EXPECT_EQ(F::Sign(F::Zero), 0);
  EXPECT_EQ(F::Sign(Raw(1)), 1);
}

// The raw root is the square root of raw * 2^32, rounded to nearest: for 2 that is 6074000999.95,
// stored as 6074001000.
TEST(FixedPoint64Values, SquareRoot) {
  ExpectAll({
      {"Sqrt 1", [] { return F::Sqrt(F::One); }, F::ONE},
      {"Sqrt 4", [] { return F::Sqrt(F(4)); }, F(2).RawValue()},
      {"Sqrt 0.25", [] { return F::Sqrt(F(0.25)); }, F::HALF},
      {"Sqrt 2", [] { return F::Sqrt(F(2)); }, 6074001000},
      {"Sqrt MAX", [] { return F::Sqrt(Raw(F::MAX_VALUE)); }, 199032864766430},
      {"Sqrt 0", [] { return F::Sqrt(F::Zero); }, 0},
  });
  // FAIL is reached only if Sqrt returns normally. The message and the parameter name are checked
  // too, so rewording either one breaks this test.
  try {
    F::Sqrt(Raw(-1));
    FAIL() << "Sqrt of a negative value must fail";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Negative value passed to Sqrt");
    EXPECT_EQ(e.ParamName(), "x");
  }
}

// The expected values carry the error of the lookup tables and must not be replaced by the
// mathematical ones. Sine peaks at 4294965248, 2048 units below 1.0, and Acos 1 is 151482624,
// about 0.035 rad rather than 0. Other results build on these: Asin 1 is PI_OVER_2 - 151482624,
// and Atan2(1, -1) is PI - Atan 1. Tan PiOver2 stays finite, near 1023.8.
TEST(FixedPoint64Values, Trigonometry) {
  ExpectAll({
      {"Sin 0", [] { return F::Sin(F::Zero); }, 0},
      {"Sin PiOver2", [] { return F::Sin(F::PiOver2); }, 4294965248},
      {"Sin Pi", [] { return F::Sin(F::Pi); }, 0},
      {"Sin -PiOver2", [] { return F::Sin(-F::PiOver2); }, -4294965248},
      {"Sin 1", [] { return F::Sin(F::One); }, 3612537856},
      {"Cos 1", [] { return F::Cos(F::One); }, 2319467264},
      {"Cos 0", [] { return F::Cos(F::Zero); }, 4294965248},
      {"Cos Pi", [] { return F::Cos(F::Pi); }, -4294965248},
      {"Tan 1", [] { return F::Tan(F::One); }, 6679876053},
      {"Tan -1", [] { return F::Tan(-F::One); }, -6679876053},
      {"Tan PiOver2", [] { return F::Tan(F::PiOver2); }, 4397168328192},
      {"Acos 0", [] { return F::Acos(F::Zero); }, F::PI_OVER_2},
      {"Acos 1", [] { return F::Acos(F::One); }, 151482624},
      {"Acos -1", [] { return F::Acos(-F::One); }, 13341555080},
      {"Acos 0.5", [] { return F::Acos(F::Half); }, 4497679360},
      {"Asin 1", [] { return F::Asin(F::One); }, 6595036228},
      {"Atan 1", [] { return F::Atan(F::One); }, 3391075653},
      {"Atan2(1, -1)", [] { return F::Atan2(F::One, -F::One); }, 10101962051},
      {"Atan2(-1, -1)", [] { return F::Atan2(-F::One, -F::One); }, -10101962051},
      {"Atan2(0, -1)", [] { return F::Atan2(F::Zero, -F::One); }, F::PI},
      {"Atan2(0, 0)", [] { return F::Atan2(F::Zero, F::Zero); }, 0},
      {"Atan2(-1, 0)", [] { return F::Atan2(-F::One, F::Zero); }, -F::PI_OVER_2},
      {"Atan2(1, 0)", [] { return F::Atan2(F::One, F::Zero); }, F::PI_OVER_2},
  });
}

// Beyond |v| = 1 every arc cosine reads the last table entry, also where v * 1608 wraps
// (from about 1335499.78 on), so no index leaves the table.
TEST(FixedPoint64Values, ArcCosineBeyondOneStaysOnTheLastEntry) {
  const int64_t last = 151482624;
  // The smallest raw whose product with LUT_SIZE exceeds MAX_VALUE, so wrapStart - 1 and wrapStart
  // test both sides of the wrap.
  const int64_t wrapStart = F::MAX_VALUE / F::LUT_SIZE + 1;
  for (int64_t raw : {F::ONE + 1, int64_t{5} * F::ONE, wrapStart - 1, wrapStart, wrapStart + 12345, F::MAX_VALUE,
                      F::MaxValue.RawValue()}) {
    EXPECT_EQ(F::Acos(Raw(raw)).RawValue(), last) << raw;
    EXPECT_EQ(F::Acos(Raw(-raw)).RawValue(), F::PI - last) << -raw;
    EXPECT_EQ(F::Asin(Raw(raw)).RawValue(), F::PI_OVER_2 - last) << raw;
  }
  // Tested apart from the loop, whose -raw stops at MIN_VALUE + 1, since MIN_VALUE has no positive
  // counterpart to negate.
  EXPECT_EQ(F::Acos(Raw(F::MIN_VALUE)).RawValue(), F::PI - last);
}

// The angle is brought into one turn, then below PI (flipVertical), then below PI_OVER_2
// (flipHorizontal). For -2, adding PI_TIMES_2 gives 2 * PI - 1; taking off PI leaves PI - 1, and
// taking off PI_OVER_2 leaves PI_OVER_2 - 1, with both flags set.
TEST(FixedPoint64Values, AngleReductionFlags) {
  struct Reduction {
    int64_t angle;
    int64_t reduced;
    bool flipHorizontal;
    bool flipVertical;
  };
  const Reduction cases[] = {
      {0, 0, false, false},
      {F::PI_OVER_2, 0, true, false},
      {F::PI, 0, false, true},
      {F::PI + F::PI_OVER_2 + 5, 5, true, true},
      {-1, 0, false, true},  // 2 * PI: the second subtraction of PI leaves 0
      {-2, F::PI_OVER_2 - 1, true, true},
      {-F::PI_TIMES_2, 1, false, true},  // the remainder is 0, then 2 * PI + 1 reduces to 1
      {F::PI_TIMES_2 * 1000 + 7, 7, false, false},
  };
  for (const Reduction& c : cases) {
    bool flipHorizontal = false;
    bool flipVertical = false;
    EXPECT_EQ(F::ClampSinValue(c.angle, flipHorizontal, flipVertical), c.reduced) << c.angle;
    EXPECT_EQ(flipHorizontal, c.flipHorizontal) << c.angle;
    EXPECT_EQ(flipVertical, c.flipVertical) << c.angle;
  }
}

TEST(FixedPoint64Values, IdentityAndPredicates) {
  EXPECT_TRUE(F::IsNaN(Raw(F::MIN_VALUE)));
  EXPECT_FALSE(F::IsNaN(Raw(F::MIN_VALUE + 1)));
  EXPECT_TRUE(F::IsInfinity(Raw(F::MAX_VALUE)));
  EXPECT_TRUE(F::IsInfinity(Raw(F::MIN_VALUE + 1)));
  EXPECT_FALSE(F::IsInfinity(Raw(F::MIN_VALUE)));
  EXPECT_FALSE(F::IsInfinity(F::MaxValue));
  // The hash folds the high half onto the low half by xor, here 0x88888888, which is negative as
  // an int32_t.
  EXPECT_EQ(Raw(0x123456789ABCDEF0).GetHashCode(), static_cast<int32_t>(0x9ABCDEF0U ^ 0x12345678U));
  EXPECT_EQ(F(2).CompareTo(F(3)), -1);
  EXPECT_EQ(F(3).CompareTo(F(3)), 0);
  EXPECT_EQ(F(-1).CompareTo(F(-2)), 1);
  EXPECT_TRUE(F(2).Equals(F(2)));
  EXPECT_FALSE(F(2).Equals(2));
  EXPECT_LT(Raw(-1), Raw(0));
}

TEST(FixedPointMathValues, ClampInterpolationAndCurves) {
  EXPECT_EQ(FixedPointMath::Clamp(F(5), F(3), F(1)), F(3)) << "min wins over max";
  EXPECT_EQ(FixedPointMath::Max(F(1), F(7), F(3)), F(7));
  EXPECT_EQ(FixedPointMath::Lerp(F(2), F(4), F(3)), F(8)) << "unclamped";
  EXPECT_EQ(FixedPointMath::InverseLerp(F(2), F(4), F(3)), F::Half);
  EXPECT_EQ(FixedPointMath::Distance(F(-2), F(3)), F(5));
  EXPECT_EQ(FixedPointMath::Barycentric(F(1), F(2), F(3), F(0.5), F(0.25)), F(2));
  // The tangents of 9 must drop out at both ends, leaving exactly the start and end values.
  EXPECT_EQ(FixedPointMath::Hermite(F(1), F(9), F(2), F(9), F::Zero), F(1));
  EXPECT_EQ(FixedPointMath::Hermite(F(1), F(9), F(2), F(9), F::One), F(2));
  // SmoothStep limits its amount to 1, unlike Lerp above, so an amount of 3 lands on the end
  // value.
  EXPECT_EQ(FixedPointMath::SmoothStep(F(0), F(10), F(3)), F(10));
  EXPECT_EQ(FixedPointMath::SmoothStep(F(0), F(10), F::Half), F(5));
  EXPECT_EQ(FixedPointMath::CatmullRom(F(0), F(1), F(2), F(3), F::Half), F(1.5));
}

}  // namespace
}  // namespace crisp
