#include "FixedPointPhysics/FixedPoint64.h"

#include <charconv>
#include <cmath>

#include "FixedPointPhysics/ArgumentOutOfRangeException.h"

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

using u128 = unsigned __int128;

// floor(sqrt(n)). The double square root only seeds the search; the integer corrections make
// the result exact whatever the seed's last-bit error, so no result depends on floating point.
uint64_t FloorSqrt(u128 n) {
  uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  while (static_cast<u128>(root) * root > n) --root;
  while (static_cast<u128>(root + 1) * (root + 1) <= n) ++root;
  return root;
}

}  // namespace

FixedPoint64::FixedPoint64(float value) : _serializedValue(RawFromBinary(static_cast<double>(value))) {}

FixedPoint64::FixedPoint64(double value) : _serializedValue(RawFromBinary(value)) {}

// The contract's digit-by-digit method gives round(sqrt(x * 2^32)) except in one branch: when the
// first pass leaves a remainder k = x - floor(sqrt(x))^2 of 2^32 or more, its second pass works on
// x * 2^32 - 2^30 instead (a shortcut that keeps the remainder within 64 bits). Computing the same
// two integer roots directly is far faster and gives the same bits (the tests compare both).
FixedPoint64 FixedPoint64::Sqrt(FixedPoint64 x) {
  if (x._serializedValue < 0) throw ArgumentOutOfRangeException("x", "Negative value passed to Sqrt");
  uint64_t value = static_cast<uint64_t>(x._serializedValue);
  u128 target = static_cast<u128>(value) << 32;
  uint64_t root = FloorSqrt(target);
  uint64_t firstPassRoot = root >> 16;
  if (value - firstPassRoot * firstPassRoot >= (1ULL << 32)) {
    target -= 1ULL << 30;
    if (static_cast<u128>(root) * root > target) --root;
  }
  if (target - static_cast<u128>(root) * root > root) ++root;
  return FromRaw(static_cast<int64_t>(root));
}

std::string FixedPoint64::ToString() const {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, AsFloat());
  return std::string(text, result.ptr);
}

}  // namespace crisp
