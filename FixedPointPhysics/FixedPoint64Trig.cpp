// Cosine and tangent (sine is inline in FixedPoint64.h), arc cosine and tangent corrected by the
// distance to the nearest table entry times the step to its neighbour, arc tangent as a rational
// approximation. Every step follows the compatibility contract.
#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointLut.h"

namespace crisp {
namespace {

constexpr int kLastIndex = FixedPoint64::LUT_SIZE - 1;

int TableIndex(FixedPoint64 rounded) { return static_cast<int>(rounded.RawValue() >> 32); }

}  // namespace

FixedPoint64 FixedPoint64::Cos(FixedPoint64 x) {
  return Sin(x._serializedValue > 0 ? x + -FromRaw(PI + PI_OVER_2) : x + FromRaw(PI_OVER_2));
}

FixedPoint64 FixedPoint64::FastCos(FixedPoint64 x) {
  return FastSin(x._serializedValue > 0 ? x + -FromRaw(PI + PI_OVER_2) : x + FromRaw(PI_OVER_2));
}

FixedPoint64 FixedPoint64::Tan(FixedPoint64 x) {
  FixedPoint64 angle = x % Pi;
  bool flip = angle._serializedValue < 0;
  angle = Abs(angle);
  if (angle > PiOver2) {
    flip = !flip;
    angle = Pi - angle;
  }
  FixedPoint64 rawIndex = angle * LutInterval;
  FixedPoint64 rounded = Round(rawIndex);
  int index = TableIndex(rounded);
  FixedPoint64 error = rawIndex - rounded;
  // rawIndex stays below 1607 (1606.9999999998 at PI_OVER_2), so the neighbour exists.
  FixedPoint64 nearest = FromRaw(FixedPointLut::TanLut[index]);
  FixedPoint64 neighbour = FromRaw(FixedPointLut::TanLut[index + Sign(error)]);
  FixedPoint64 value = nearest + error * Abs(nearest - neighbour);
  return flip ? -value : value;
}

// Every |v| > 1 reads the last entry: the contract's steps give exactly that wherever v * 1608 does
// not wrap, and the same result for the larger values keeps every index inside the table.
FixedPoint64 FixedPoint64::Acos(FixedPoint64 value) {
  if (value._serializedValue == 0) return PiOver2;
  bool flip = value._serializedValue < 0;
  if (flip) value = -value;
  FixedPoint64 result;
  if (value > One) {
    result = FromRaw(FixedPointLut::AcosLut[kLastIndex]);
  } else {
    FixedPoint64 rawIndex = FromRaw(value._serializedValue * LUT_SIZE);
    FixedPoint64 rounded = Round(rawIndex);
    if (rounded >= FixedPoint64(LUT_SIZE)) rounded = FixedPoint64(kLastIndex);
    int index = TableIndex(rounded);
    FixedPoint64 error = rawIndex - rounded;
    int next = index + Sign(error);
    if (next > kLastIndex) next = kLastIndex;
    FixedPoint64 nearest = FromRaw(FixedPointLut::AcosLut[index]);
    FixedPoint64 neighbour = FromRaw(FixedPointLut::AcosLut[next]);
    // The correction keeps the sign of the error even though the table decreases.
    result = nearest + error * Abs(nearest - neighbour);
  }
  return flip ? Pi - result : result;
}

FixedPoint64 FixedPoint64::Asin(FixedPoint64 value) { return PiOver2 - Acos(value); }

FixedPoint64 FixedPoint64::Atan2(FixedPoint64 y, FixedPoint64 x) {
  if (x._serializedValue == 0) {
    if (y._serializedValue > 0) return PiOver2;
    if (y._serializedValue == 0) return Zero;
    return -PiOver2;
  }
  const FixedPoint64 sm = EN2 * FixedPoint64(28);
  FixedPoint64 z = y / x;
  FixedPoint64 d = One + (sm * z) * z;
  if (d == MaxValue) return y._serializedValue < 0 ? -PiOver2 : PiOver2;
  if (Abs(z) < One) {
    FixedPoint64 atan = z / d;
    if (x._serializedValue < 0) return y._serializedValue < 0 ? atan - Pi : atan + Pi;
    return atan;
  }
  FixedPoint64 atan = PiOver2 - z / (z * z + sm);
  return y._serializedValue < 0 ? atan - Pi : atan;
}

FixedPoint64 FixedPoint64::Atan(FixedPoint64 y) { return Atan2(y, One); }

}  // namespace crisp
