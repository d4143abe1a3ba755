// The 128-bit intermediate arithmetic behind FixedPoint64's product, quotient and square root.
//
// Two interchangeable implementations with identical results:
//  - Int128Arithmetic uses the compiler's unsigned __int128 (x86-64, aarch64, wasm32);
//  - PortableArithmetic uses a two-word UInt128 made of 64-bit halves and needs nothing wider than
//    uint64_t, so it builds everywhere, 32-bit ARM included.
// WideArithmetic names the one FixedPoint64 uses: Int128Arithmetic where the compiler has
// __int128, PortableArithmetic otherwise or when CRISP_FIXEDPOINT_NO_INT128 is defined (the
// CMake option of the same name), which lets an x86-64 build run exactly the 32-bit ARM path.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(__SIZEOF_INT128__) && !defined(CRISP_FIXEDPOINT_NO_INT128)
#define CRISP_FIXEDPOINT_HAS_INT128 1
#endif

namespace crisp::fixedpoint_detail {

// Leading zero bits of a non-zero value.
constexpr int LeadingZeroes(uint64_t x) { return __builtin_clzll(x); }

// An unsigned 128-bit integer as two 64-bit words, with just the operations the fixed-point code
// needs. All arithmetic wraps modulo 2^128 like unsigned __int128 does.
struct UInt128 {
  uint64_t high = 0;
  uint64_t low = 0;

  constexpr UInt128() = default;
  constexpr UInt128(uint64_t value) : low(value) {}  // NOLINT: widening, as the built-in type does
  constexpr UInt128(uint64_t highWord, uint64_t lowWord) : high(highWord), low(lowWord) {}

  // value << shift for 0 < shift < 64.
  static constexpr UInt128 ShiftedLeft(uint64_t value, int shift) {
    return {value >> (64 - shift), value << shift};
  }

  friend constexpr bool operator==(UInt128 a, UInt128 b) { return a.high == b.high && a.low == b.low; }
  // Without branches: the high words are usually equal where the fixed-point code compares.
  friend constexpr bool operator<(UInt128 a, UInt128 b) {
    return (a.high < b.high) | ((a.high == b.high) & (a.low < b.low));
  }
  friend constexpr bool operator>(UInt128 a, UInt128 b) { return b < a; }
  friend constexpr bool operator<=(UInt128 a, UInt128 b) { return !(b < a); }
  friend constexpr bool operator>=(UInt128 a, UInt128 b) { return !(a < b); }
  friend constexpr UInt128 operator-(UInt128 a, UInt128 b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
  }
  friend constexpr UInt128 operator+(UInt128 a, UInt128 b) {
    uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
  }
};

struct PortableArithmetic {
  using Unsigned = UInt128;

  static constexpr UInt128 ShiftedLeft(uint64_t value, int shift) { return UInt128::ShiftedLeft(value, shift); }
  static constexpr uint64_t High(UInt128 value) { return value.high; }
  static constexpr uint64_t Low(UInt128 value) { return value.low; }

  // The full product a * b from four 32 x 32 -> 64 bit products.
  static constexpr UInt128 Product(uint64_t a, uint64_t b) {
    uint64_t a0 = a & 0xFFFFFFFFULL, a1 = a >> 32;
    uint64_t b0 = b & 0xFFFFFFFFULL, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // At most 3 * (2^32 - 1): the carries out of the middle column cannot overflow.
    uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFULL) + (p10 & 0xFFFFFFFFULL);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFULL)};
  }

  // floor(x * y / 2^32) modulo 2^64 for signed x, y. With x = xh * 2^32 + xl (xh signed, xl the
  // unsigned low half) the quotient is xh*yh*2^32 + xh*yl + xl*yh + floor(xl*yl / 2^32) exactly,
  // and every term may be reduced modulo 2^64 first; of xh*yh only the low 32 bits survive.
  static constexpr int64_t MultiplyShifted32(int64_t x, int64_t y) {
    uint64_t xl = static_cast<uint64_t>(x) & 0xFFFFFFFFULL, yl = static_cast<uint64_t>(y) & 0xFFFFFFFFULL;
    uint64_t xh = static_cast<uint64_t>(x >> 32), yh = static_cast<uint64_t>(y >> 32);
    uint64_t highTerm = static_cast<uint64_t>(static_cast<uint32_t>(xh) * static_cast<uint32_t>(yh)) << 32;
    return static_cast<int64_t>(highTerm + xh * yl + xl * yh + ((xl * yl) >> 32));
  }

  // floor((high * 2^64 + low) / divisor) for high < divisor (the quotient fits 64 bits): Knuth's
  // algorithm D with two 32-bit quotient digits on the normalised divisor v = v1 * 2^32 + v0.
  // Each digit's estimate q = u / v1 (u the current top 64 bits) is at most two too large, and its
  // excess over the partial numerator U = u * 2^32 + next is q * v - U = q * v0 - (r * 2^32 + next)
  // with r = u % v1: positive means too large, more than v means too large by two. Neither product
  // overflows: q <= 2^32 + 1 because u < v, and r < 2^32.
  static constexpr uint64_t Quotient(uint64_t high, uint64_t low, uint64_t divisor) {
    const int shift = LeadingZeroes(divisor);
    divisor <<= shift;
    const uint64_t divisorHigh = divisor >> 32;
    const uint64_t divisorLow = divisor & 0xFFFFFFFFULL;
    const uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    low <<= shift;
    const uint64_t digit1 = QuotientDigit(top, low >> 32, divisor, divisorHigh, divisorLow);
    // The partial remainder is below the divisor, so it fits 64 bits again.
    const uint64_t middle = (top << 32) + (low >> 32) - digit1 * divisor;
    const uint64_t digit0 = QuotientDigit(middle, low & 0xFFFFFFFFULL, divisor, divisorHigh, divisorLow);
    return (digit1 << 32) + digit0;
  }

  // floor((u * 2^32 + next) / divisor) for u < divisor, divisor normalised (top bit set).
  static constexpr uint64_t QuotientDigit(uint64_t u, uint64_t next, uint64_t divisor, uint64_t divisorHigh,
                                          uint64_t divisorLow) {
    uint64_t estimate = u / divisorHigh;
    const uint64_t rest = u % divisorHigh;
    const uint64_t estimated = estimate * divisorLow;
    const uint64_t available = (rest << 32) | next;
    if (estimated > available) estimate -= estimated - available > divisor ? 2 : 1;
    return estimate;
  }
};

#if defined(__SIZEOF_INT128__)
struct Int128Arithmetic {
  using Unsigned = unsigned __int128;

  static constexpr Unsigned ShiftedLeft(uint64_t value, int shift) { return static_cast<Unsigned>(value) << shift; }
  static constexpr uint64_t High(Unsigned value) { return static_cast<uint64_t>(value >> 64); }
  static constexpr uint64_t Low(Unsigned value) { return static_cast<uint64_t>(value); }
  static constexpr Unsigned Product(uint64_t a, uint64_t b) { return static_cast<Unsigned>(a) * b; }
  static constexpr int64_t MultiplyShifted32(int64_t x, int64_t y) {
    return static_cast<int64_t>((static_cast<__int128>(x) * y) >> 32);
  }
  static constexpr uint64_t Quotient(uint64_t high, uint64_t low, uint64_t divisor) {
#if defined(__x86_64__) && !defined(CRISP_FIXEDPOINT_PORTABLE)
    // One divq: the compiler's 128-bit division goes through a library call.
    if (!std::is_constant_evaluated()) {
      uint64_t quotient;
      uint64_t remainder;
      asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
      return quotient;
    }
#endif
    return static_cast<uint64_t>(((static_cast<Unsigned>(high) << 64) | low) / divisor);
  }
};
#endif

#if defined(CRISP_FIXEDPOINT_HAS_INT128)
using WideArithmetic = Int128Arithmetic;
#else
using WideArithmetic = PortableArithmetic;
#endif

}  // namespace crisp::fixedpoint_detail
