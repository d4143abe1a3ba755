// The portable two-word arithmetic (the path of 32-bit ARM) against the __int128 one, over seeded
// random operands with boundary values mixed in: the product, the quotient and the square root
// must agree bit for bit. The whole-library check of the forced portable build is the
// determinism test (scripts/determinism).
#include <gtest/gtest.h>

#include <random>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/WideArithmetic.h"
#include "OperandSource.h"

namespace crisp {
namespace {

using fixedpoint_detail::Int128Arithmetic;
using fixedpoint_detail::PortableArithmetic;
using fixedpoint_detail::UInt128;
using u128 = unsigned __int128;

u128 ToBuiltin(UInt128 value) { return (static_cast<u128>(value.high) << 64) | value.low; }

// Unsigned words that stress carries and the division's normalisation and correction steps.
class WordSource {
 public:
  explicit WordSource(uint64_t seed) : random_(seed) {}
  uint64_t Next() {
    uint64_t pick = random_();
    switch (pick & 7) {
      case 0: {
        static const uint64_t edges[] = {0,           1,           2,           0xFFFFFFFFULL,
                                         1ULL << 32,  (1ULL << 32) + 1,        1ULL << 63,
                                         ~0ULL,       ~0ULL - 1,   0x8000000080000000ULL,
                                         0xFFFFFFFF00000000ULL,   0x00000000FFFFFFFFULL};
        return edges[(pick >> 3) % std::size(edges)];
      }
      case 1: return ~0ULL - (random_() & 0xFFFF);              // near the top
      case 2: return (random_() | 0xFFFFFFFFULL) >> (pick % 64);  // all-ones low half
      default: return random_() >> ((pick >> 3) % 64);          // any magnitude
    }
  }

 private:
  std::mt19937_64 random_;
};

TEST(WideArithmetic, PortableProductsMatchTheBuiltin) {
  WordSource words(128);
  OperandSource raws(64);
  const long pairs = PairCount();
  long failures = 0;
  for (long i = 0; i < pairs && failures < 20; ++i) {
    uint64_t a = words.Next(), b = words.Next();
    u128 portable = ToBuiltin(PortableArithmetic::Product(a, b));
    if (portable != Int128Arithmetic::Product(a, b)) {
      ++failures;
      ADD_FAILURE() << "Product " << a << " * " << b;
    }
    int64_t x = raws.Next(), y = raws.Next();
    if (PortableArithmetic::MultiplyShifted32(x, y) != Int128Arithmetic::MultiplyShifted32(x, y)) {
      ++failures;
      ADD_FAILURE() << "MultiplyShifted32 " << x << " * " << y;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(WideArithmetic, PortableQuotientsMatchTheBuiltin) {
  WordSource words(641);
  OperandSource raws(1024);
  const long pairs = PairCount();
  long failures = 0;
  for (long i = 0; i < pairs && failures < 20; ++i) {
    int64_t x = raws.Next(), y = raws.Next();
    if (fixedpoint_detail::DivideRaw<PortableArithmetic>(x, y) != fixedpoint_detail::DivideRaw<Int128Arithmetic>(x, y)) {
      ++failures;
      ADD_FAILURE() << "DivideRaw " << x << " / " << y;
    }
    uint64_t divisor = words.Next();
    if (divisor == 0) divisor = 1;
    uint64_t high = words.Next();
    // The quotient must fit 64 bits: high below the divisor, often just below it.
    high = i % 3 == 0 ? divisor - 1 - (high % 4 < divisor ? high % 4 : 0) : high % divisor;
    uint64_t low = words.Next();
    u128 numerator = (static_cast<u128>(high) << 64) | low;
    uint64_t expected = static_cast<uint64_t>(numerator / divisor);
    uint64_t portable = PortableArithmetic::Quotient(high, low, divisor);
    if (portable != expected || Int128Arithmetic::Quotient(high, low, divisor) != expected) {
      ++failures;
      ADD_FAILURE() << "Quotient (" << high << " * 2^64 + " << low << ") / " << divisor << " got " << portable
                    << " want " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(WideArithmetic, PortableSquareRootsMatchTheBuiltin) {
  OperandSource source(4573);
  const long pairs = PairCount();
  long failures = 0;
  for (long i = 0; i < pairs && failures < 20; ++i) {
    for (int64_t x : {source.Next() & FixedPoint64::MAX_VALUE, source.NextLargeRemainderSquare()}) {
      uint64_t value = static_cast<uint64_t>(x);
      uint64_t portable = fixedpoint_detail::SqrtRaw<PortableArithmetic>(value);
      uint64_t builtin = fixedpoint_detail::SqrtRaw<Int128Arithmetic>(value);
      if (portable != builtin) {
        ++failures;
        ADD_FAILURE() << "Sqrt raw " << x << " portable " << portable << " builtin " << builtin;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The two-word type's own operators, on the wrap-around cases the arithmetic relies on.
TEST(WideArithmetic, TwoWordOperatorsWrapAndCompareLikeTheBuiltin) {
  WordSource words(7);
  for (int i = 0; i < 100000; ++i) {
    UInt128 a{words.Next(), words.Next()}, b{words.Next(), words.Next()};
    if (i % 5 == 0) b.high = a.high;
    u128 ba = ToBuiltin(a), bb = ToBuiltin(b);
    ASSERT_EQ(ToBuiltin(a - b), ba - bb);
    ASSERT_EQ(ToBuiltin(a + b), ba + bb);
    ASSERT_EQ(a < b, ba < bb);
    ASSERT_EQ(a <= b, ba <= bb);
    ASSERT_EQ(a > b, ba > bb);
    ASSERT_EQ(a == b, ba == bb);
    int shift = 1 + i % 63;
    ASSERT_EQ(ToBuiltin(UInt128::ShiftedLeft(a.low, shift)), static_cast<u128>(a.low) << shift);
  }
}

}  // namespace
}  // namespace crisp
