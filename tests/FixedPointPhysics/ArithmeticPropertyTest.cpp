// Seeded random raw operand pairs, boundary values mixed in: the production operators against the
// literal transcriptions of the contract's algorithms and against the exact 128-bit definitions.
#include <gtest/gtest.h>

#include "FixedPointPhysics/FixedPoint64.h"
#include "LiteralReference.h"
#include "OperandSource.h"

namespace crisp {
namespace {

using F = FixedPoint64;
namespace ref = reference;

TEST(FixedPoint64Properties, ProductsAndQuotientsMatchLiteralAndExactDefinitions) {
  OperandSource source(20261223);
  const long pairs = PairCount();
  long failures = 0;
  for (long i = 0; i < pairs && failures < 20; ++i) {
    int64_t x = source.Next();
    int64_t y = source.Next();
    F fx = F::FromRaw(x);
    F fy = F::FromRaw(y);
    auto check = [&](const char* what, int64_t actual, int64_t expected) {
      if (actual != expected) {
        ++failures;
        ADD_FAILURE() << what << " x=" << x << " y=" << y << " got " << actual << " want " << expected;
      }
    };
    int64_t product = (fx * fy).RawValue();
    check("* literal", product, ref::LiteralMultiply(x, y));
    check("* exact", product, ref::ExactMultiply(x, y));
    check("FastMul", F::FastMul(fx, fy).RawValue(), product);
    int64_t quotient = (fx / fy).RawValue();
    check("/ literal", quotient, ref::LiteralDivide(x, y));
    check("/ exact", quotient, ref::ExactDivide(x, y));
    check("%", (fx % fy).RawValue(), ref::LiteralRemainder(x, y));
    check("FastMod", F::FastMod(fx, fy).RawValue(), ref::LiteralRemainder(x, y));
    check("OverflowMul", F::OverflowMul(fx, fy).RawValue(), ref::LiteralOverflowMultiply(x, y));
  }
  EXPECT_EQ(failures, 0);
}

TEST(FixedPoint64Properties, SquareRootMatchesTheLiteralTwoPassMethod) {
  OperandSource source(4572);
  const long pairs = PairCount();
  long failures = 0;
  for (long i = 0; i < pairs && failures < 20; ++i) {
    for (int64_t x : {source.Next() & F::MAX_VALUE, source.NextLargeRemainderSquare()}) {
      int64_t actual = F::Sqrt(F::FromRaw(x)).RawValue();
      int64_t expected = ref::LiteralSqrt(x);
      if (actual != expected) {
        ++failures;
        ADD_FAILURE() << "Sqrt x=" << x << " got " << actual << " want " << expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(FixedPoint64Properties, AngleReductionAndSineMatchTheLiteralSteps) {
  OperandSource source(1607);
  const long angles = PairCount();
  long failures = 0;
  for (long i = 0; i < angles && failures < 20; ++i) {
    // Half the angles sit on or next to multiples of PI_OVER_2 and of PI_TIMES_2 (one unit more
    // than four quarters), where the mirrors switch.
    int64_t angle = source.Next();
    if (i % 4 == 0) angle = (angle % 64) * F::PI_OVER_2 + (i / 4 % 3) - 1;
    if (i % 4 == 1) angle = (angle % 64) * F::PI_TIMES_2 + (i / 4 % 3) - 1;
    bool flipHorizontal = false, flipVertical = false, literalHorizontal = false, literalVertical = false;
    int64_t reduced = F::ClampSinValue(angle, flipHorizontal, flipVertical);
    int64_t literal = ref::LiteralClampSinValue(angle, literalHorizontal, literalVertical);
    int64_t sine = F::Sin(F::FromRaw(angle)).RawValue();
    if (reduced != literal || flipHorizontal != literalHorizontal || flipVertical != literalVertical ||
        sine != ref::LiteralSin(angle)) {
      ++failures;
      ADD_FAILURE() << "angle " << angle << " reduced " << reduced << " want " << literal << ", sin " << sine;
    }
  }
  EXPECT_EQ(failures, 0);
}

// Every table read stays inside the tables (the address sanitizer build checks the reads
// themselves) and every result stays in its range, whatever the raw input.
TEST(FixedPoint64Properties, TrigonometryStaysInsideTheTables) {
  OperandSource source(3976);
  const long inputs = PairCount();
  const F sinMax = F::FromRaw(4294965248);
  long failures = 0;
  for (long i = 0; i < inputs && failures < 20; ++i) {
    F x = F::FromRaw(source.Next());
    F unit = F::FromRaw(source.Next() % (2 * F::ONE));
    for (F v : {x, unit}) {
      F sine = F::Sin(v), cosine = F::Cos(v), arcCosine = F::Acos(v);
      F::Tan(v);
      F::Asin(v);
      F::Atan2(v, unit);
      if (F::Abs(sine) > sinMax || F::Abs(cosine) > sinMax || arcCosine < F::Zero || arcCosine > F::Pi) {
        ++failures;
        ADD_FAILURE() << "raw " << v.RawValue() << " sin " << sine.RawValue() << " cos " << cosine.RawValue()
                      << " acos " << arcCosine.RawValue();
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The rare branch is real: there the contract's method differs from round(sqrt(x * 2^32)).
TEST(FixedPoint64Properties, SquareRootKeepsTheContractsOwnRoundingInTheRareBranch) {
  const int64_t x = 4647143929156287025;  // r = 2155723527, remainder exactly 2^32
  EXPECT_EQ(F::Sqrt(F::FromRaw(x)).RawValue(), 141277497130757);
  EXPECT_EQ(ref::LiteralSqrt(x), 141277497130757);
}

}  // namespace
}  // namespace crisp
