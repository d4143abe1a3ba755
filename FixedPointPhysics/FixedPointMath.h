// FixedPointMath: scalar helpers of the game code on FixedPoint64 (clamping, interpolation, curves).
// Pure functions; + and - wrap, * and / are the FixedPoint64 operators, so the grouping of every
// formula fixes its rounding. Any thread.
#pragma once

#include <cstdint>

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp {

// A forward declaration is enough here because Absolute takes the matrix by reference.
struct FixedPointMatrix;

class FixedPointMath {
 public:
  static constexpr FixedPoint64 Pi = FixedPoint64::Pi;
  static constexpr FixedPoint64 PiOver2 = FixedPoint64::PiOver2;
  static constexpr FixedPoint64 Epsilon = FixedPoint64::Epsilon;
  static constexpr FixedPoint64 Deg2Rad = FixedPoint64::Deg2Rad;
  static constexpr FixedPoint64 Rad2Deg = FixedPoint64::Rad2Deg;

  // Angles are in radians. These forwarders add no step of their own, so their results match
  // FixedPoint64 bit for bit.
  static FixedPoint64 Sqrt(FixedPoint64 number) { return FixedPoint64::Sqrt(number); }
  static FixedPoint64 Sin(FixedPoint64 value) { return FixedPoint64::Sin(value); }
  static FixedPoint64 Cos(FixedPoint64 value) { return FixedPoint64::Cos(value); }
  static FixedPoint64 Tan(FixedPoint64 value) { return FixedPoint64::Tan(value); }
  static FixedPoint64 Asin(FixedPoint64 value) { return FixedPoint64::Asin(value); }
  static FixedPoint64 Acos(FixedPoint64 value) { return FixedPoint64::Acos(value); }
  static FixedPoint64 Atan(FixedPoint64 value) { return FixedPoint64::Atan(value); }
  // y comes first, as in std::atan2; when both arguments are zero the result is Zero.
  static FixedPoint64 Atan2(FixedPoint64 y, FixedPoint64 x) { return FixedPoint64::Atan2(y, x); }
  static constexpr FixedPoint64 Floor(FixedPoint64 value) { return FixedPoint64::Floor(value); }
  static constexpr FixedPoint64 Ceiling(FixedPoint64 value) { return FixedPoint64::Ceiling(value); }
  static constexpr FixedPoint64 Round(FixedPoint64 value) { return FixedPoint64::Round(value); }
  // Returns a plain int, not a FixedPoint64, so it can be used directly to step an index.
  static constexpr int Sign(FixedPoint64 value) { return FixedPoint64::Sign(value); }
  static constexpr FixedPoint64 Abs(FixedPoint64 value) { return FixedPoint64::Abs(value); }

  static constexpr FixedPoint64 Max(FixedPoint64 val1, FixedPoint64 val2) { return val1 > val2 ? val1 : val2; }
  static constexpr FixedPoint64 Min(FixedPoint64 val1, FixedPoint64 val2) { return val1 < val2 ? val1 : val2; }
  static constexpr FixedPoint64 Max(FixedPoint64 val1, FixedPoint64 val2, FixedPoint64 val3) {
    FixedPoint64 m = Max(val1, val2);
    return m > val3 ? m : val3;
  }
  // min wins when min > max.
  static constexpr FixedPoint64 Clamp(FixedPoint64 value, FixedPoint64 min, FixedPoint64 max) {
    if (value > max) value = max;
    // This test sees the value already lowered to max, which settles the case min > max: Clamp(5,
    // 3, 1) goes 5, 1, 3.
    if (value < min) value = min;
    return value;
  }
  // Abs of each of the nine elements.
  static void Absolute(const FixedPointMatrix& matrix, FixedPointMatrix& result);

  static constexpr FixedPoint64 Distance(FixedPoint64 value1, FixedPoint64 value2) { return Abs(value1 - value2); }
  // amount is not clamped, so values outside 0..1 extrapolate: Lerp(10, 20, 2) gives 30.
  static constexpr FixedPoint64 Lerp(FixedPoint64 value1, FixedPoint64 value2, FixedPoint64 amount) {
    return value1 + (value2 - value1) * amount;
  }
  // The inverse of Lerp: amount is a position between the two ends and the result is its fraction,
  // so InverseLerp(10, 20, 15) gives 0.5. The ends must differ, since their difference is the
  // divisor.
  static constexpr FixedPoint64 InverseLerp(FixedPoint64 value1, FixedPoint64 value2, FixedPoint64 amount) {
    return (amount - value1) / (value2 - value1);
  }
  // value1 carries the remaining weight 1 - amount1 - amount2. With values 0, 10, 20 and amounts
  // 0.5 and 0.25 the result is 0 + 5 + 5 = 10.
  static constexpr FixedPoint64 Barycentric(FixedPoint64 value1, FixedPoint64 value2, FixedPoint64 value3,
                                            FixedPoint64 amount1, FixedPoint64 amount2) {
    return value1 + (value2 - value1) * amount1 + (value3 - value1) * amount2;
  }
  // Runs from value2 at amount 0 to value3 at amount 1; value1 and value4 only shape the slope.
  // The coefficients are kept doubled, so they stay whole numbers for Times, and the final Half
  // undoes that. Values 0, 10, 20, 30 at 0.5 give Half * (20 + 10 + 0 + 0) = 15.
  static constexpr FixedPoint64 CatmullRom(FixedPoint64 value1, FixedPoint64 value2, FixedPoint64 value3,
                                           FixedPoint64 value4, FixedPoint64 amount) {
    FixedPoint64 a2 = amount * amount;
    FixedPoint64 a3 = a2 * amount;
    return FixedPoint64::Half *
           (Times(2, value2) + (value3 - value1) * amount +
            (Times(2, value1) - Times(5, value2) + Times(4, value3) - value4) * a2 +
            (Times(3, value2) - value1 - Times(3, value3) + value4) * a3);
  }
  static constexpr FixedPoint64 Hermite(FixedPoint64 value1, FixedPoint64 tangent1, FixedPoint64 value2,
                                        FixedPoint64 tangent2, FixedPoint64 amount) {
    // Returning the ends directly makes them exact, free of the rounding and wrapping of the cubic
    // below.
    if (amount == FixedPoint64::Zero) return value1;
    if (amount == FixedPoint64::One) return value2;
    FixedPoint64 s2 = amount * amount;
    FixedPoint64 s3 = s2 * amount;
    return (Times(2, value1) - Times(2, value2) + tangent2 + tangent1) * s3 +
           (Times(3, value2) - Times(3, value1) - Times(2, tangent1) - tangent2) * s2 + tangent1 * amount + value1;
  }
  // With zero tangents the curve is flat at both ends, and a clamped amount hits the exact end
  // returns of Hermite. SmoothStep(0, 10, 0.25) gives -20 * 0.015625 + 30 * 0.0625 = 1.5625.
  static constexpr FixedPoint64 SmoothStep(FixedPoint64 value1, FixedPoint64 value2, FixedPoint64 amount) {
    return Hermite(value1, FixedPoint64::Zero, value2, FixedPoint64::Zero, Clamp(amount, FixedPoint64::Zero, FixedPoint64::One));
  }

 private:
  // Exact raw multiple k * value, wrapping (the same bits as the product with the integer k).
  static constexpr FixedPoint64 Times(int64_t k, FixedPoint64 value) {
    // The product is formed in unsigned arithmetic because signed overflow is undefined in C++,
    // while unsigned overflow wraps.
    return FixedPoint64::FromRaw(static_cast<int64_t>(static_cast<uint64_t>(k) * static_cast<uint64_t>(value.RawValue())));
  }
};

}  // namespace crisp
