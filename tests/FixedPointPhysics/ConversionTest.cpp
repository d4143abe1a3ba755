// Conversions between FixedPoint64 and integers, float, double and exact decimals, and texts.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/Interop/Decimal.h"

namespace crisp {
namespace {

using F = FixedPoint64;

TEST(FixedPoint64Conversions, Integers) {
  EXPECT_EQ(F(3).RawValue(), 3 * F::ONE);
  EXPECT_EQ(F(-3).RawValue(), -3 * F::ONE);
  EXPECT_EQ(F(int64_t{1} << 31).RawValue(), F::MIN_VALUE) << "integers outside 2^31 wrap";
  EXPECT_EQ(static_cast<int64_t>(F(-1.25)), -2) << "floor";
  EXPECT_EQ(F(-1.25).AsLong(), -2);
  EXPECT_EQ(F(-1.25).AsInt(), -2);
  EXPECT_EQ(F::ToInt(F(7.75)), 7);
  EXPECT_EQ(F::FromRaw(F::MAX_VALUE).AsInt(), 2147483647);
}

TEST(FixedPoint64Conversions, FromBinaryFloatingPoint) {
  struct Case {
    double value;
    int64_t raw;
  };
  const Case doubles[] = {
      {0.5, F::HALF},
      {-0.5, -F::HALF},
      {1.0 / 4294967296.0, 1},
      {-1.0 / 4294967296.0, -1},
      {0.9 / 4294967296.0, 0},  // truncated toward zero
      {-1.9 / 4294967296.0, -1},
      {2147483647.9999999995, F::MAX_VALUE},  // rounds to 2^31 as a double: at or above 2^63
      {2147483647.5, static_cast<int64_t>(2147483647.5 * 4294967296.0)},
      {1e300, F::MAX_VALUE},  // a finite value whose product overflows the double still saturates
      {-1e300, F::MIN_VALUE},
      {-2147483648.0, F::MIN_VALUE},
      {std::numeric_limits<double>::max(), F::MAX_VALUE},
      {std::numeric_limits<double>::infinity(), F::MIN_VALUE},
      {-std::numeric_limits<double>::infinity(), F::MIN_VALUE},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::denorm_min(), 0},
  };
  for (const Case& c : doubles) EXPECT_EQ(F(c.value).RawValue(), c.raw) << c.value;

  EXPECT_EQ(F(0.1f).RawValue(), 429496736) << "the float 0.1 is slightly above 0.1";
  EXPECT_EQ(F::FromFloat(0.1f).RawValue(), 429496736);
  EXPECT_EQ(F(std::numeric_limits<float>::infinity()).RawValue(), F::MIN_VALUE);
  EXPECT_EQ(F(std::numeric_limits<float>::max()).RawValue(), F::MAX_VALUE) << "float max * 2^32 overflows a float";
  EXPECT_EQ(F(-std::numeric_limits<float>::max()).RawValue(), F::MIN_VALUE);
  EXPECT_EQ(F(std::numeric_limits<float>::quiet_NaN()).RawValue(), 0);
}

TEST(FixedPoint64Conversions, ToBinaryFloatingPointRoundsTheRawToNearestEven) {
  EXPECT_EQ(F::FromRaw(F::MAX_VALUE).AsFloat(), 2147483648.0f);
  EXPECT_EQ(F::FromRaw(F::MAX_VALUE).AsDouble(), 2147483648.0);
  EXPECT_EQ(F::FromRaw(-1).AsDouble(), -1.0 / 4294967296.0);
  // 2^24 + 1 raw units: a tie between two floats, resolved to the even one.
  EXPECT_EQ(F::FromRaw((int64_t{1} << 24) + 1).AsFloat(), std::ldexp(1.0f, 24 - 32));
  EXPECT_EQ(F::FromRaw((int64_t{1} << 24) + 3).AsFloat(), std::ldexp(static_cast<float>((1 << 24) + 4), -32));
  EXPECT_EQ(static_cast<float>(F(1.5)), 1.5f);
  EXPECT_EQ(F::ToFloat(F(-2)), -2.0f);
  EXPECT_EQ(static_cast<double>(F(0.25)), 0.25);
}

// The integer's digits with a decimal point `places` from the right, without trailing zeros.
std::string ShiftedDecimalText(const boost::multiprecision::cpp_int& value, size_t places) {
  std::string digits = (value < 0 ? -value : value).str();
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return value < 0 ? "-" + text : text;
}

TEST(FixedPoint64Conversions, DecimalsAreExact) {
  EXPECT_EQ(FixedPoint64::Precision().ToString(), "0.00000000023283064365386962890625");
  EXPECT_EQ(F(Decimal(std::string("0.3183098861837906715377675267"))), F::PiInv);
  EXPECT_EQ(F(Decimal(std::string("0.6366197723675813430755350535"))), F::PiOver2Inv);
  EXPECT_EQ(F(Decimal(std::string("-0.00000000023283064365386962890625"))).RawValue(), -1);
  EXPECT_EQ(F(Decimal(std::string("-0.00000000023283064365386962890624"))).RawValue(), 0) << "toward zero";
  // Just below 1.0 by far less than one raw unit: truncation must not round up to 1.0.
  EXPECT_EQ(F(Decimal(std::string("0.99999999999999999999999999999999999999999999999"))).RawValue(), F::ONE - 1);
  EXPECT_EQ(F(Decimal(std::string("2147483647.99999999976716935634613037109375"))).RawValue(), F::MAX_VALUE);
  EXPECT_EQ(F(Decimal(std::string("-2147483648"))).RawValue(), F::MIN_VALUE);
  EXPECT_THROW(F(Decimal(std::string("2147483648"))), std::overflow_error);
  EXPECT_THROW(F(Decimal(std::string("-2147483648.00000000023283064365386962890625"))), std::overflow_error);

  EXPECT_EQ(F::FromRaw(F::MAX_VALUE).AsDecimal().ToString(), "2147483647.99999999976716935634613037109375");
  EXPECT_EQ(F::FromRaw(F::MIN_VALUE).AsDecimal().ToString(), "-2147483648");
  EXPECT_EQ(static_cast<Decimal>(F(-1.5)).ToString(), "-1.5");

  // Round trip through the decimal for random raws, and the digits against those of raw * 5^32
  // with the decimal point 32 places from the right (raw / 2^32 = raw * 5^32 / 10^32).
  std::mt19937_64 random(99);
  boost::multiprecision::cpp_int fivePow32 = boost::multiprecision::pow(boost::multiprecision::cpp_int(5), 32);
  for (int i = 0; i < 2000; ++i) {
    int64_t raw = static_cast<int64_t>(random() >> (random() % 64)) * (i % 2 ? -1 : 1);
    Decimal exact = F::FromRaw(raw).AsDecimal();
    ASSERT_EQ(F(exact).RawValue(), raw);
    ASSERT_EQ(exact.ToString(), ShiftedDecimalText(boost::multiprecision::cpp_int(raw) * fivePow32, 32)) << raw;
  }
}

// A decimal that is not a number is no value in range: the conversion fails instead of giving a
// raw value. Texts that are not decimal numbers are refused, not read up to some character.
TEST(FixedPoint64Conversions, NonNumbersAreRefused) {
  const Decimal notANumber = Decimal(0) / Decimal(0);
  EXPECT_THROW(F{notANumber}, std::overflow_error);
  EXPECT_THROW(F{Decimal(1) / Decimal(0)}, std::overflow_error);
  for (const char* text : {"1.5x", "abc", "", "-", ".", "1..5", "0x10", "nan", "inf", "-inf", " 2", "1e", "1e+"}) {
    EXPECT_THROW(Decimal{std::string(text)}, std::runtime_error) << "'" << text << "'";
  }
  for (const auto& [text, raw] : std::initializer_list<std::pair<const char*, int64_t>>{
           {"1.5", 6442450944}, {"+2", 2 * F::ONE}, {"-.5", -F::HALF}, {"3.", 3 * F::ONE}, {"25e-2", F::ONE / 4},
           {"1E3", 1000 * F::ONE}}) {
    EXPECT_EQ(F(Decimal(std::string(text))).RawValue(), raw) << text;
  }
}

TEST(FixedPoint64Conversions, TextIsTheShortestFloatText) {
  EXPECT_EQ(F(1.5).ToString(), "1.5");
  EXPECT_EQ(F(-2).ToString(), "-2");
  EXPECT_EQ(F(0.1f).ToString(), "0.1");
  EXPECT_EQ(F::Zero.ToString(), "0");
}

}  // namespace
}  // namespace crisp
