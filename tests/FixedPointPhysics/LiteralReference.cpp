/*
 * Computes Q32.32 operations by slow, plain steps, so that faster code can be compared with them
 * bit for bit: a number v is held as v * 2^32 in an int64_t. Sums and products that may wrap go
 * through uint64_t, because signed overflow is undefined in C++ while unsigned arithmetic wraps.
 * The sine is a chain: the angle is folded into a quarter turn, scaled by the wrapping
 * multiplication, and rounded to an index into the sine table. No state is kept between calls.
 */
#include "LiteralReference.h"

#include "FixedPointPhysics/FixedPointLut.h"

namespace crisp::reference {
namespace {

// Saturated results stop one short of the largest int64_t and two short of the smallest, so they
// stay distinct from the extreme raw values.
constexpr int64_t kMaxValue = INT64_MAX - 1;
constexpr int64_t kMinValue = INT64_MIN + 2;
constexpr int64_t kOne = int64_t{1} << 32;

uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
int64_t S(uint64_t v) { return static_cast<int64_t>(v); }
int64_t WrapAdd(int64_t a, int64_t b) { return S(U(a) + U(b)); }

int LeadingZeroes(uint64_t x) {
  int result = 0;
  while ((x & 0xF000000000000000ULL) == 0) {
    result += 4;
    x <<= 4;
  }
  while ((x & 0x8000000000000000ULL) == 0) {
    result += 1;
    x <<= 1;
  }
  return result;
}

// The flag reports a carry into the sign bit, not a signed overflow: -1 + -1 sets it too. The
// caller therefore heeds it only together with x > 0.
int64_t AddOverflowHelper(int64_t x, int64_t y, bool& overflow) {
  int64_t sum = WrapAdd(x, y);
  overflow |= ((x ^ y ^ sum) & INT64_MIN) != 0;
  return sum;
}

}  // namespace

int64_t LiteralMultiply(int64_t x, int64_t y) {
  uint64_t xlo = U(x) & 0xFFFFFFFFULL;
  int64_t xhi = x >> 32;
  uint64_t ylo = U(y) & 0xFFFFFFFFULL;
  int64_t yhi = y >> 32;
  uint64_t lolo = xlo * ylo;
  uint64_t lohi = xlo * U(yhi);
  uint64_t hilo = U(xhi) * ylo;
  uint64_t hihi = U(xhi) * U(yhi);
  // The low product is shifted down, which rounds toward minus infinity, and the high product
  // loses its upper half, which wraps. 1.5 * 1.5 gives 2^32 + 2^31 + 2^31 + 2^30, which is 2.25.
  return S((hihi << 32) + hilo + lohi + (lolo >> 32));
}

int64_t LiteralOverflowMultiply(int64_t x, int64_t y) {
  uint64_t xlo = U(x) & 0xFFFFFFFFULL;
  int64_t xhi = x >> 32;
  uint64_t ylo = U(y) & 0xFFFFFFFFULL;
  int64_t yhi = y >> 32;
  uint64_t lolo = xlo * ylo;
  int64_t lohi = S(xlo * U(yhi));
  int64_t hilo = S(U(xhi) * ylo);
  int64_t hihi = S(U(xhi) * U(yhi));
  int64_t loResult = S(lolo >> 32);
  int64_t hiResult = S(U(hihi) << 32);
  bool overflow = false;
  int64_t sum = AddOverflowHelper(loResult, lohi, overflow);
  sum = AddOverflowHelper(sum, hilo, overflow);
  sum = AddOverflowHelper(sum, hiResult, overflow);
  bool opSignsEqual = ((x ^ y) & INT64_MIN) == 0;
  if (opSignsEqual) {
    if (sum < 0 || (overflow && x > 0)) return kMaxValue;
  } else {
    if (sum > 0) return kMinValue;
  }
  // The high product must fit the integer half, so its upper 32 bits may only be a sign extension,
  // 0 or -1.
  int64_t topCarry = hihi >> 32;
  if (topCarry != 0 && topCarry != -1) return opSignsEqual ? kMaxValue : kMinValue;
  if (!opSignsEqual) {
    int64_t posOp, negOp;
    if (x > y) {
      posOp = x;
      negOp = y;
    } else {
      posOp = y;
      negOp = x;
    }
    // With one factor below -1 and the other above 1, the product must lie below the negative
    // factor; a larger sum has wrapped.
    if (sum > negOp && negOp < -kOne && posOp > kOne) return kMinValue;
  }
  return sum;
}

int64_t LiteralDivide(int64_t x, int64_t y) {
  if (y == 0) return -kOne;
  uint64_t remainder = x >= 0 ? U(x) : 0 - U(x);
  uint64_t divider = y >= 0 ? U(y) : 0 - U(y);
  uint64_t quotient = 0;
  // 32 fractional bits and one more for rounding.
  int bitPos = 64 / 2 + 1;
  while ((divider & 0xF) == 0 && bitPos >= 4) {
    divider >>= 4;
    bitPos -= 4;
  }
  while (remainder != 0 && bitPos >= 0) {
    int shift = LeadingZeroes(remainder);
    if (shift > bitPos) shift = bitPos;
    remainder <<= shift;
    bitPos -= shift;
    uint64_t div = remainder / divider;
    remainder = remainder % divider;
    quotient += div << bitPos;
    // Quotient bits that the shift by bitPos pushed out of 64 bits mean the result is too large,
    // so it saturates by sign.
    if ((div & ~(0xFFFFFFFFFFFFFFFFULL >> bitPos)) != 0) {
      return ((x ^ y) & INT64_MIN) == 0 ? kMaxValue : kMinValue;
    }
    remainder <<= 1;
    --bitPos;
  }
  // Adding one before dropping the extra bit rounds halves away from zero: 3 half units become 4
  // >> 1 = 2 units.
  ++quotient;
  int64_t result = S(quotient >> 1);
  if (((x ^ y) & INT64_MIN) != 0) result = S(0 - U(result));
  return result;
}

int64_t LiteralRemainder(int64_t x, int64_t y) {
  if (y == 0) return x;
  if (x == INT64_MIN && y == -1) return 0;
  __int128 quotient = static_cast<__int128>(x) / y;  // truncated
  return static_cast<int64_t>(static_cast<__int128>(x) - quotient * y);
}

int64_t LiteralSqrt(int64_t x) {
  uint64_t num = U(x);
  uint64_t result = 0;
  uint64_t bit = 1ULL << 62;
  while (bit > num) bit >>= 2;
  // The first pass finds the upper bits of the root, the second appends 16 more. For 1.0 the first
  // gives 2^16, which the second turns into 2^32.
  for (int pass = 0; pass < 2; ++pass) {
    while (bit != 0) {
      if (num >= result + bit) {
        num -= result + bit;
        result = (result >> 1) + bit;
      } else {
        result >>= 1;
      }
      bit >>= 2;
    }
    if (pass == 0) {
      // A remainder above 32 bits would lose its top in the shift, so half a unit is moved into
      // the root first.
      if (num > (1ULL << 32) - 1) {
        num -= result;
        num = (num << 32) - 0x80000000ULL;
        result = (result << 32) + 0x80000000ULL;
      } else {
        num <<= 32;
        result <<= 32;
      }
      bit = 1ULL << 30;
    }
  }
  if (num > result) ++result;
  return S(result);
}

int64_t LiteralClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical) {
  const int64_t pi = 0x3243F6A88LL;
  const int64_t piTimes2 = 0x6487ED511LL;
  const int64_t piOver2 = 0x1921FB544LL;
  int64_t clamped2Pi = angle % piTimes2;
  if (angle < 0) clamped2Pi += piTimes2;
  flipVertical = clamped2Pi >= pi;
  // piTimes2 is one raw unit more than twice pi, so a negative multiple of it runs this loop twice
  // and ends at 1.
  int64_t clampedPi = clamped2Pi;
  while (clampedPi >= pi) clampedPi -= pi;
  flipHorizontal = clampedPi >= piOver2;
  return flipHorizontal ? clampedPi - piOver2 : clampedPi;
}

int64_t LiteralSin(int64_t x) {
  bool flipHorizontal = false;
  bool flipVertical = false;
  int64_t clamped = LiteralClampSinValue(x, flipHorizontal, flipVertical);
  int64_t rawIndex = LiteralMultiply(clamped, 4393957591575LL);
  // Round: ties to even.
  int64_t fraction = rawIndex & 0xFFFFFFFFLL;
  int64_t integral = S(U(rawIndex) & 0xFFFFFFFF00000000ULL);
  int64_t rounded = integral;
  if (fraction > 0x80000000LL || (fraction == 0x80000000LL && ((integral >> 32) & 1) != 0)) rounded += kOne;
  int64_t index = rounded >> 32;
  // In the falling quarter the table is read backwards: an angle of pi/2 folds to 0 and reads
  // entry 1607.
  int64_t value = flipHorizontal ? FixedPointLut::SinLut[1607 - index] : FixedPointLut::SinLut[index];
  return flipVertical ? -value : value;
}

int64_t ExactMultiply(int64_t x, int64_t y) {
  __int128 product = static_cast<__int128>(x) * y;
  // Floor division by 2^32 of a signed value, then the low 64 bits.
  __int128 floored = product >= 0 ? product / (static_cast<__int128>(1) << 32)
                                  : -((-product + (static_cast<__int128>(1) << 32) - 1) / (static_cast<__int128>(1) << 32));
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<unsigned __int128>(floored)));
}

int64_t ExactDivide(int64_t x, int64_t y) {
  if (y == 0) return -kOne;
  unsigned __int128 dividend = static_cast<unsigned __int128>(x >= 0 ? U(x) : 0 - U(x)) << 32;
  unsigned __int128 divider = y >= 0 ? U(y) : 0 - U(y);
  // Equals floor(a / b + 1/2) on magnitudes, so ties move away from zero: raw 1 divided by 2.0
  // gives raw 1, and raw -1 gives -1.
  unsigned __int128 rounded = (2 * dividend + divider) / (2 * divider);
  bool sameSign = (x < 0) == (y < 0);
  if (rounded >= (static_cast<unsigned __int128>(1) << 63)) return sameSign ? kMaxValue : kMinValue;
  int64_t magnitude = static_cast<int64_t>(rounded);
  return sameSign ? magnitude : -magnitude;
}

}  // namespace crisp::reference
