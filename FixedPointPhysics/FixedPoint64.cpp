#include "FixedPointPhysics/FixedPoint64.h"

#include <cmath>

#include "FixedPointPhysics/ArgumentOutOfRangeException.h"
#include "FixedPointPhysics/FloatText.h"

namespace crisp {
namespace {

// value * 2^32 truncated toward zero. Scaling by a power of two is exact, so the comparisons with
// 2^31 decide on the exact product: finite values beyond the range saturate to the raw extremes,
// and only a real infinity takes the infinity rule (0x8000000000000000, whatever its sign).
int64_t RawFromBinary(double value) {
  if (std::isnan(value)) return 0;
  if (std::isinf(value)) return FixedPoint64::MIN_VALUE;
  if (value >= 2147483648.0) return FixedPoint64::MAX_VALUE;
  if (value <= -2147483648.0) return FixedPoint64::MIN_VALUE;
  return static_cast<int64_t>(value * 4294967296.0);
}

}  // namespace

FixedPoint64::FixedPoint64(float value) : _serializedValue(RawFromBinary(static_cast<double>(value))) {}

FixedPoint64::FixedPoint64(double value) : _serializedValue(RawFromBinary(value)) {}

void fixedpoint_detail::ThrowNegativeSqrt() {
  throw ArgumentOutOfRangeException("x", "Negative value passed to Sqrt");
}

std::string FixedPoint64::ToString() const { return FloatText::Shortest(AsFloat()); }

}  // namespace crisp
