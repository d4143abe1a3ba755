// FixedPoint64: the deterministic Q31.32 number of lockstep game code.
//
// A value v is held as one signed 64-bit raw integer r = v * 2^32. Every operation below works on
// integers and three fixed lookup tables only, so two devices that start from the same raw values
// reach the same raw results bit for bit, whatever compiler, optimisation level or processor built
// them. Floating point appears only in the explicit conversions to and from float and double.
//
// Results are part of the compatibility surface, oddities included: + - * wrap silently, * rounds
// toward negative infinity, / rounds to nearest (ties away from zero), saturates to MaxValue/MinValue
// and returns -1.0 for a zero divisor. Sqrt of a negative value is the only operation that throws.
//
// Thread safety: values are immutable; all functions are pure and allocation-free, the tables are
// constant data. Any number of threads may use the type at once.
//
// Construction from a raw value goes through FromRaw(); constructing from an integer n (the implicit
// conversion of the game code) gives the value n, raw n << 32.
#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "FixedPointPhysics/FixedPointLut.h"
#include "FixedPointPhysics/WideArithmetic.h"

namespace crisp {

class Decimal;

struct FixedPoint64 {
  // The serialised form: scene and asset data store a fixed-point field as this raw integer.
  int64_t _serializedValue = 0;

  static constexpr int64_t MAX_VALUE = INT64_MAX;
  static constexpr int64_t MIN_VALUE = INT64_MIN;
  static constexpr int NUM_BITS = 64;
  static constexpr int FRACTIONAL_PLACES = 32;
  static constexpr int64_t ONE = 4294967296LL;
  static constexpr int64_t TEN = 42949672960LL;
  static constexpr int64_t HALF = 2147483648LL;
  // PI_TIMES_2 is one raw unit more than twice PI; the angle reduction depends on these exact values.
  static constexpr int64_t PI_TIMES_2 = 0x6487ED511LL;
  static constexpr int64_t PI = 0x3243F6A88LL;
  static constexpr int64_t PI_OVER_2 = 0x1921FB544LL;
  static constexpr int LUT_SIZE = 1608;

  // Class-wide values (raw values fixed by the compatibility contract; see the tests for how each
  // one derives from the operators).
  static const FixedPoint64 MaxValue;  // MAX_VALUE - 1: positive saturation value
  static const FixedPoint64 MinValue;  // MIN_VALUE + 2: negative saturation value
  static const FixedPoint64 One;
  static const FixedPoint64 Ten;
  static const FixedPoint64 Half;
  static const FixedPoint64 Zero;
  static const FixedPoint64 PositiveInfinity;  // markers only: no operation produces or honours them
  static const FixedPoint64 NegativeInfinity;
  static const FixedPoint64 NaN;
  static const FixedPoint64 EN1, EN2, EN3, EN4, EN5, EN6, EN7, EN8;  // One / 10^k
  static const FixedPoint64 Epsilon;
  static const FixedPoint64 Pi;
  static const FixedPoint64 PiOver2;
  static const FixedPoint64 PiTimes2;
  static const FixedPoint64 PiInv;
  static const FixedPoint64 PiOver2Inv;
  static const FixedPoint64 Deg2Rad;
  static const FixedPoint64 Rad2Deg;
  static const FixedPoint64 LutInterval;  // 1607 / PiOver2: table steps per radian
  // The value of one raw unit, 2^-32, as an exact decimal. The reference stays valid for the process.
  static const Decimal& Precision();

  // Construction and raw access.
  constexpr FixedPoint64() = default;
  template <std::signed_integral Integer>
  constexpr FixedPoint64(Integer n) : _serializedValue(static_cast<int64_t>(static_cast<uint64_t>(n) << 32)) {}
  FixedPoint64(float value);
  FixedPoint64(double value);
  explicit FixedPoint64(const Decimal& value);  // throws std::overflow_error when out of range
  static constexpr FixedPoint64 FromRaw(int64_t rawValue) {
    FixedPoint64 v;
    v._serializedValue = rawValue;
    return v;
  }
  static FixedPoint64 FromFloat(float value) { return FixedPoint64(value); }
  constexpr int64_t RawValue() const { return _serializedValue; }

  // Arithmetic: wrapping +, -, floor-rounded wrapping *, rounded saturating /, truncated %.
  friend constexpr FixedPoint64 operator+(FixedPoint64 x, FixedPoint64 y) { return FastAdd(x, y); }
  friend constexpr FixedPoint64 operator-(FixedPoint64 x, FixedPoint64 y) { return FastSub(x, y); }
  friend constexpr FixedPoint64 operator*(FixedPoint64 x, FixedPoint64 y) { return FastMul(x, y); }
  friend constexpr FixedPoint64 operator/(FixedPoint64 x, FixedPoint64 y) { return Divide(x, y); }
  friend constexpr FixedPoint64 operator%(FixedPoint64 x, FixedPoint64 y) { return FastMod(x, y); }
  constexpr FixedPoint64 operator-() const {
    return _serializedValue == MIN_VALUE ? FromRaw(MAX_VALUE - 1) : FromRaw(-_serializedValue);
  }
  constexpr FixedPoint64& operator+=(FixedPoint64 y) { return *this = *this + y; }
  constexpr FixedPoint64& operator-=(FixedPoint64 y) { return *this = *this - y; }
  constexpr FixedPoint64& operator*=(FixedPoint64 y) { return *this = *this * y; }
  constexpr FixedPoint64& operator/=(FixedPoint64 y) { return *this = *this / y; }
  constexpr FixedPoint64& operator%=(FixedPoint64 y) { return *this = *this % y; }

  // Explicit policies.
  static constexpr FixedPoint64 FastAdd(FixedPoint64 x, FixedPoint64 y) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x._serializedValue) + static_cast<uint64_t>(y._serializedValue)));
  }
  static constexpr FixedPoint64 FastSub(FixedPoint64 x, FixedPoint64 y) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x._serializedValue) - static_cast<uint64_t>(y._serializedValue)));
  }
  // floor(x * y / 2^32) of the exact product, reduced modulo 2^64.
  static constexpr FixedPoint64 FastMul(FixedPoint64 x, FixedPoint64 y) {
    return FromRaw(fixedpoint_detail::WideArithmetic::MultiplyShifted32(x._serializedValue, y._serializedValue));
  }
  // Truncated remainder; a zero divisor returns x, and MIN_VALUE % -1 gives 0 instead of trapping.
  static constexpr FixedPoint64 FastMod(FixedPoint64 x, FixedPoint64 y) {
    if (y._serializedValue == 0) return x;
    if (y._serializedValue == -1) return Zero_();
    return FromRaw(x._serializedValue % y._serializedValue);
  }
  static constexpr FixedPoint64 FastAbs(FixedPoint64 x) {
    uint64_t raw = static_cast<uint64_t>(x._serializedValue);
    return FromRaw(static_cast<int64_t>(x._serializedValue < 0 ? 0 - raw : raw));
  }
  // Saturate to the raw extremes MAX_VALUE / MIN_VALUE.
  static constexpr FixedPoint64 OverflowAdd(FixedPoint64 x, FixedPoint64 y);
  static constexpr FixedPoint64 OverflowSub(FixedPoint64 x, FixedPoint64 y);
  // Saturates to MaxValue / MinValue, with the contract's own overflow tests (not always exact).
  static constexpr FixedPoint64 OverflowMul(FixedPoint64 x, FixedPoint64 y);
  // Leading zero bits of a non-zero value (the result for zero is 64).
  static constexpr int CountLeadingZeroes(uint64_t x) { return x == 0 ? 64 : __builtin_clzll(x); }

  // Comparisons of the raw values.
  friend constexpr bool operator==(FixedPoint64 x, FixedPoint64 y) { return x._serializedValue == y._serializedValue; }
  friend constexpr std::strong_ordering operator<=>(FixedPoint64 x, FixedPoint64 y) {
    return x._serializedValue <=> y._serializedValue;
  }

  // Rounding and sign.
  static constexpr int Sign(FixedPoint64 value) {
    return value._serializedValue < 0 ? -1 : (value._serializedValue > 0 ? 1 : 0);
  }
  static constexpr FixedPoint64 Abs(FixedPoint64 x) { return x._serializedValue == MIN_VALUE ? FromRaw(MAX_VALUE - 1) : FastAbs(x); }
  static constexpr FixedPoint64 Floor(FixedPoint64 x) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x._serializedValue) & 0xFFFFFFFF00000000ULL));
  }
  static constexpr FixedPoint64 Ceiling(FixedPoint64 x) {
    return (x._serializedValue & 0xFFFFFFFFLL) == 0 ? x : FastAdd(Floor(x), FromRaw(ONE));
  }
  // Nearest, ties to even (-0.5 gives 0, -1.5 gives -2).
  static constexpr FixedPoint64 Round(FixedPoint64 x) {
    uint64_t fraction = static_cast<uint64_t>(x._serializedValue) & 0xFFFFFFFFULL;
    FixedPoint64 integral = Floor(x);
    if (fraction < 0x80000000ULL) return integral;
    if (fraction > 0x80000000ULL) return FastAdd(integral, FromRaw(ONE));
    return ((integral._serializedValue >> 32) & 1) == 0 ? integral : FastAdd(integral, FromRaw(ONE));
  }

  // Roots and trigonometry. Sqrt throws ArgumentOutOfRangeException for negative x.
  static inline FixedPoint64 Sqrt(FixedPoint64 x);
  static inline FixedPoint64 Sin(FixedPoint64 x);
  static FixedPoint64 FastSin(FixedPoint64 x) { return Sin(x); }
  static FixedPoint64 Cos(FixedPoint64 x);
  static FixedPoint64 FastCos(FixedPoint64 x);
  static FixedPoint64 Tan(FixedPoint64 x);
  static FixedPoint64 Atan(FixedPoint64 y);
  static FixedPoint64 Atan2(FixedPoint64 y, FixedPoint64 x);
  static FixedPoint64 Asin(FixedPoint64 value);
  static FixedPoint64 Acos(FixedPoint64 value);
  // Reduces a raw angle to [0, PI_OVER_2) and tells which quarter-period mirrors apply.
  static inline int64_t ClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical);

  // Conversions out.
  explicit constexpr operator int64_t() const { return _serializedValue >> 32; }
  explicit operator float() const { return static_cast<float>(_serializedValue) * 0x1p-32f; }
  explicit operator double() const { return static_cast<double>(_serializedValue) * 0x1p-32; }
  explicit operator Decimal() const;
  float AsFloat() const { return static_cast<float>(*this); }
  constexpr int AsInt() const { return static_cast<int32_t>(_serializedValue >> 32); }
  constexpr int64_t AsLong() const { return _serializedValue >> 32; }
  double AsDouble() const { return static_cast<double>(*this); }
  Decimal AsDecimal() const;
  static float ToFloat(FixedPoint64 value) { return value.AsFloat(); }
  static constexpr int ToInt(FixedPoint64 value) { return value.AsInt(); }

  // Predicates on the marker values.
  static constexpr bool IsInfinity(FixedPoint64 value) {
    return value._serializedValue == MAX_VALUE || value._serializedValue == MIN_VALUE + 1;
  }
  static constexpr bool IsNaN(FixedPoint64 value) { return value._serializedValue == MIN_VALUE; }

  // Identity. Equals of any other type is false.
  template <class Other>
  constexpr bool Equals(const Other& other) const {
    if constexpr (std::is_same_v<Other, FixedPoint64>) {
      return _serializedValue == other._serializedValue;
    } else {
      return false;
    }
  }
  constexpr int32_t GetHashCode() const {
    return static_cast<int32_t>(static_cast<uint32_t>(_serializedValue) ^ static_cast<uint32_t>(static_cast<uint64_t>(_serializedValue) >> 32));
  }
  constexpr int CompareTo(FixedPoint64 other) const {
    return _serializedValue < other._serializedValue ? -1 : (_serializedValue > other._serializedValue ? 1 : 0);
  }
  // The float conversion as the shortest text that reads back as the same float ("." separator).
  std::string ToString() const;

 private:
  static constexpr FixedPoint64 Zero_() { return FromRaw(0); }
  static constexpr FixedPoint64 Divide(FixedPoint64 x, FixedPoint64 y);
  static constexpr int64_t AddOverflowHelper(int64_t x, int64_t y, bool& overflow) {
    int64_t sum = static_cast<int64_t>(static_cast<uint64_t>(x) + static_cast<uint64_t>(y));
    overflow |= ((x ^ y ^ sum) & MIN_VALUE) != 0;
    return sum;
  }
};

inline constexpr FixedPoint64 FixedPoint64::MaxValue = FromRaw(MAX_VALUE - 1);
inline constexpr FixedPoint64 FixedPoint64::MinValue = FromRaw(MIN_VALUE + 2);
inline constexpr FixedPoint64 FixedPoint64::One = FromRaw(ONE);
inline constexpr FixedPoint64 FixedPoint64::Ten = FromRaw(TEN);
inline constexpr FixedPoint64 FixedPoint64::Half = FromRaw(HALF);
inline constexpr FixedPoint64 FixedPoint64::Zero = FromRaw(0);
inline constexpr FixedPoint64 FixedPoint64::PositiveInfinity = FromRaw(MAX_VALUE);
inline constexpr FixedPoint64 FixedPoint64::NegativeInfinity = FromRaw(MIN_VALUE + 1);
inline constexpr FixedPoint64 FixedPoint64::NaN = FromRaw(MIN_VALUE);
inline constexpr FixedPoint64 FixedPoint64::EN1 = FromRaw(429496730);
inline constexpr FixedPoint64 FixedPoint64::EN2 = FromRaw(42949673);
inline constexpr FixedPoint64 FixedPoint64::EN3 = FromRaw(4294967);
inline constexpr FixedPoint64 FixedPoint64::EN4 = FromRaw(429497);
inline constexpr FixedPoint64 FixedPoint64::EN5 = FromRaw(42950);
inline constexpr FixedPoint64 FixedPoint64::EN6 = FromRaw(4295);
inline constexpr FixedPoint64 FixedPoint64::EN7 = FromRaw(429);
inline constexpr FixedPoint64 FixedPoint64::EN8 = FromRaw(43);
inline constexpr FixedPoint64 FixedPoint64::Epsilon = FromRaw(4294967);
inline constexpr FixedPoint64 FixedPoint64::Pi = FromRaw(PI);
inline constexpr FixedPoint64 FixedPoint64::PiOver2 = FromRaw(PI_OVER_2);
inline constexpr FixedPoint64 FixedPoint64::PiTimes2 = FromRaw(PI_TIMES_2);
inline constexpr FixedPoint64 FixedPoint64::PiInv = FromRaw(1367130551);
inline constexpr FixedPoint64 FixedPoint64::PiOver2Inv = FromRaw(2734261102);
inline constexpr FixedPoint64 FixedPoint64::Deg2Rad = FromRaw(74961321);
inline constexpr FixedPoint64 FixedPoint64::Rad2Deg = FromRaw(246083499217);
inline constexpr FixedPoint64 FixedPoint64::LutInterval = FromRaw(4393957591575);

namespace fixedpoint_detail {

// The raw quotient x * 2^32 / y rounded to nearest (ties away from zero). With q2 the doubled
// quotient floor(|x| * 2^33 / |y|), a q2 that needs more than 64 bits saturates; otherwise the
// magnitude is (q2 + 1) / 2 in wrapping unsigned arithmetic.
template <class Arithmetic>
constexpr int64_t DivideRaw(int64_t xr, int64_t yr) {
  if (yr == 0) return -FixedPoint64::ONE;
  uint64_t dividend = xr < 0 ? 0 - static_cast<uint64_t>(xr) : static_cast<uint64_t>(xr);
  uint64_t divider = yr < 0 ? 0 - static_cast<uint64_t>(yr) : static_cast<uint64_t>(yr);
  bool sameSign = ((xr ^ yr) & FixedPoint64::MIN_VALUE) == 0;
  uint64_t high = dividend >> 31;
  if (high >= divider) return sameSign ? FixedPoint64::MAX_VALUE - 1 : FixedPoint64::MIN_VALUE + 2;
  uint64_t doubled = Arithmetic::Quotient(high, dividend << 33, divider);
  uint64_t magnitude = (doubled + 1) >> 1;
  return static_cast<int64_t>(sameSign ? magnitude : 0 - magnitude);
}

}  // namespace fixedpoint_detail

constexpr FixedPoint64 FixedPoint64::Divide(FixedPoint64 x, FixedPoint64 y) {
  return FromRaw(fixedpoint_detail::DivideRaw<fixedpoint_detail::WideArithmetic>(x._serializedValue, y._serializedValue));
}

constexpr FixedPoint64 FixedPoint64::OverflowAdd(FixedPoint64 x, FixedPoint64 y) {
  int64_t xr = x._serializedValue;
  int64_t yr = y._serializedValue;
  int64_t sum = FastAdd(x, y)._serializedValue;
  if (((~(xr ^ yr) & (xr ^ sum)) & MIN_VALUE) != 0) return FromRaw(xr > 0 ? MAX_VALUE : MIN_VALUE);
  return FromRaw(sum);
}

constexpr FixedPoint64 FixedPoint64::OverflowSub(FixedPoint64 x, FixedPoint64 y) {
  int64_t xr = x._serializedValue;
  int64_t yr = y._serializedValue;
  int64_t diff = FastSub(x, y)._serializedValue;
  if ((((xr ^ yr) & (xr ^ diff)) & MIN_VALUE) != 0) return FromRaw(xr < 0 ? MIN_VALUE : MAX_VALUE);
  return FromRaw(diff);
}

constexpr FixedPoint64 FixedPoint64::OverflowMul(FixedPoint64 x, FixedPoint64 y) {
  int64_t xr = x._serializedValue;
  int64_t yr = y._serializedValue;
  uint64_t xlo = static_cast<uint64_t>(xr) & 0xFFFFFFFFULL;
  int64_t xhi = xr >> 32;
  uint64_t ylo = static_cast<uint64_t>(yr) & 0xFFFFFFFFULL;
  int64_t yhi = yr >> 32;

  uint64_t lolo = xlo * ylo;
  int64_t lohi = static_cast<int64_t>(xlo * static_cast<uint64_t>(yhi));
  int64_t hilo = static_cast<int64_t>(static_cast<uint64_t>(xhi) * ylo);
  int64_t hihi = static_cast<int64_t>(static_cast<uint64_t>(xhi) * static_cast<uint64_t>(yhi));

  int64_t loResult = static_cast<int64_t>(lolo >> 32);
  int64_t hiResult = static_cast<int64_t>(static_cast<uint64_t>(hihi) << 32);

  bool overflow = false;
  int64_t sum = AddOverflowHelper(loResult, lohi, overflow);
  sum = AddOverflowHelper(sum, hilo, overflow);
  sum = AddOverflowHelper(sum, hiResult, overflow);

  bool opSignsEqual = ((xr ^ yr) & MIN_VALUE) == 0;
  if (opSignsEqual) {
    if (sum < 0 || (overflow && xr > 0)) return MaxValue;
  } else {
    if (sum > 0) return MinValue;
  }

  int64_t topCarry = hihi >> 32;
  if (topCarry != 0 && topCarry != -1) return opSignsEqual ? MaxValue : MinValue;

  if (!opSignsEqual) {
    int64_t posOp = xr > yr ? xr : yr;
    int64_t negOp = xr > yr ? yr : xr;
    if (sum > negOp && negOp < -ONE && posOp > ONE) return MinValue;
  }
  return FromRaw(sum);
}

namespace fixedpoint_detail {

[[noreturn]] void ThrowNegativeSqrt();

// The contract's digit-by-digit method gives round(sqrt(x * 2^32)) except in one branch: when the
// first pass leaves a remainder k = x - floor(sqrt(x))^2 of 2^32 or more, its second pass works on
// x * 2^32 - 2^30 instead (a shortcut that keeps the remainder within 64 bits). Computing the same
// two integer roots directly is far faster and gives the same bits (the tests compare both).
//
// floor(sqrt(value * 2^32)) comes from a double square root seed (sqrt(value) * 2^16, which needs
// no 128-bit conversion) corrected in integers, so no result depends on floating point. The seed
// is within two units of the root, so after one wide product the remainder target - root^2 fits
// 64 bits and every later step is a 64-bit one. value is a non-negative raw value (below 2^63).
template <class Arithmetic>
inline uint64_t SqrtRaw(uint64_t value) {
  using Unsigned = typename Arithmetic::Unsigned;
  const Unsigned target = Arithmetic::ShiftedLeft(value, 32);
  // value < 2^63 and the seed < 2^48 go through the signed conversions, single instructions on
  // processors whose unsigned ones take a branch.
  uint64_t root = static_cast<uint64_t>(static_cast<int64_t>(std::sqrt(static_cast<double>(static_cast<int64_t>(value))) * 65536.0));
  Unsigned square = Arithmetic::Product(root, root);
  while (square > target) {
    square = square - Unsigned(2 * root - 1);
    --root;
  }
  // Only a seed far below the root (which a double square root never gives) leaves a remainder of
  // 2^64 or more.
  while (Arithmetic::High(target - square) != 0) {
    square = square + Unsigned(2 * root + 1);
    ++root;
  }
  uint64_t remainder = Arithmetic::Low(target - square);
  while (remainder >= 2 * root + 1) {
    remainder -= 2 * root + 1;
    ++root;
  }
  // Now root = floor(sqrt(target)) and remainder = target - root^2, at most 2 * root.
  uint64_t firstPassRoot = root >> 16;
  if (value - firstPassRoot * firstPassRoot >= (1ULL << 32)) {
    // The shortcut's target is 2^30 lower; the root here is above 2^46, so 2 * root - 1 covers it.
    if (remainder < (1ULL << 30)) {
      remainder += 2 * root - 1;
      --root;
    }
    remainder -= 1ULL << 30;
  }
  if (remainder > root) ++root;
  return root;
}

}  // namespace fixedpoint_detail

inline FixedPoint64 FixedPoint64::Sqrt(FixedPoint64 x) {
  if (x._serializedValue < 0) fixedpoint_detail::ThrowNegativeSqrt();
  uint64_t value = static_cast<uint64_t>(x._serializedValue);
  return FromRaw(static_cast<int64_t>(fixedpoint_detail::SqrtRaw<fixedpoint_detail::WideArithmetic>(value)));
}

// Sine reads the quarter-period table at the nearest step (no interpolation). It is inline
// because it sits in the inner loops of game code.
namespace fixedpoint_detail {

struct ReducedAngle {
  int64_t angle;
  int64_t flipHorizontal;  // all-ones masks
  int64_t flipVertical;
};

// The contract reduces to [0, PI_TIMES_2], takes PI off once or twice and PI_OVER_2 once. As PI is
// exactly twice PI_OVER_2, the same result is the quarter count q = turns / PI_OVER_2 (0 to 4):
// PI_OVER_2 taken q times, mirrored horizontally for odd q, vertically for q >= 2. Both divisions
// are by constants (multiplications), and nothing branches on the angle.
inline ReducedAngle Reduce(int64_t angle) {
  int64_t turns = angle % FixedPoint64::PI_TIMES_2;
  turns += (angle >> 63) & FixedPoint64::PI_TIMES_2;  // also when the remainder is 0
  uint64_t quarters = static_cast<uint64_t>(turns) / static_cast<uint64_t>(FixedPoint64::PI_OVER_2);
  int64_t reduced = turns - static_cast<int64_t>(quarters) * FixedPoint64::PI_OVER_2;
  return {reduced, -static_cast<int64_t>(quarters & 1), -static_cast<int64_t>(quarters >= 2)};
}

// Round(x) >> 32 (nearest, ties to even) in one addition: an odd integer part tips a tie upward.
inline int64_t RoundedIndex(FixedPoint64 x) {
  int64_t raw = x.RawValue();
  return (raw + 0x7FFFFFFF + ((raw >> 32) & 1)) >> 32;
}

}  // namespace fixedpoint_detail

inline int64_t FixedPoint64::ClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical) {
  fixedpoint_detail::ReducedAngle reduced = fixedpoint_detail::Reduce(angle);
  flipHorizontal = reduced.flipHorizontal != 0;
  flipVertical = reduced.flipVertical != 0;
  return reduced.angle;
}

inline FixedPoint64 FixedPoint64::Sin(FixedPoint64 x) {
  fixedpoint_detail::ReducedAngle reduced = fixedpoint_detail::Reduce(x._serializedValue);
  // The reduced angle is below PI_OVER_2, so the index is at most 1607.
  int64_t index = fixedpoint_detail::RoundedIndex(FromRaw(reduced.angle) * LutInterval);
  // (index ^ m) + (1608 & m) is index, or 1607 - index when mirrored.
  index = (index ^ reduced.flipHorizontal) + (LUT_SIZE & reduced.flipHorizontal);
  int64_t value = FixedPointLut::SinLut[index];
  // A table entry is never MIN_VALUE, so the negation operator is a plain negation here.
  return FromRaw((value ^ reduced.flipVertical) - reduced.flipVertical);
}

}  // namespace crisp

template <>
struct std::hash<crisp::FixedPoint64> {
  size_t operator()(crisp::FixedPoint64 value) const noexcept { return static_cast<size_t>(value.GetHashCode()); }
};
