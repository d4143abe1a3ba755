// FixedPoint64 x, /, Sqrt and Sin per operation, against plain 128-bit integer code, against
// single-precision sinf, and double precision for reference, over the same arrays of inputs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Accuracy.h"
#include "FixedPointPhysics/FixedPoint64.h"
#include "Inputs.h"
#include "SineInputs.h"
#include "common/Ratio.h"

namespace crisp::bench::fixedpoint {
namespace {

using F = FixedPoint64;
using u128 = unsigned __int128;

static const Comparing kDiv{"div_vs_int128", "BM_FixedDiv", "BM_Int128Div"};
// Both names take their operands from Radicands, as the pair above takes them from Left and Right,
// so each ratio compares equal work.
static const Comparing kSqrt{"sqrt_vs_int128", "BM_FixedSqrt", "BM_Int128Sqrt"};
static const Comparing kSin{"sin_vs_sinf", "BM_FixedSin", "BM_FloatSin"};

// ---- multiplication (the portable and libfixmath comparisons use it)
void BM_FixedMul(benchmark::State& state) {
  const auto* a = Left().data();
  const auto* b = Right().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) * F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedMul);

// ---- division
void BM_FixedDiv(benchmark::State& state) {
  const auto* a = Left().data();
  const auto* b = Right().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) / F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedDiv);

// Nearest (ties away from zero), saturating, -1.0 for a zero divisor: the same contract, written
// plainly on 128-bit integers.
int64_t Int128Divide(int64_t x, int64_t y) {
  // Tested first, because the integer division below must not see a zero divider.
  if (y == 0) return -F::ONE;
  // Negating as unsigned gives the right magnitude even for the smallest int64_t, where signed
  // negation would overflow. The shift by 32 leaves the quotient with 32 fractional bits.
  u128 dividend = static_cast<u128>(x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x)) << 32;
  u128 divider = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
  // Computes floor(n / d + 1/2) without fractions. For x = 1 and y = 2^33 (raw) the quotient is
  // exactly half a unit: (2^33 + 2^33) / 2^34 = 1. Since only magnitudes are rounded, x = -1 gives
  // -1, so ties move away from zero.
  u128 rounded = (2 * dividend + divider) / (2 * divider);
  bool sameSign = (x < 0) == (y < 0);
  // A magnitude of 2^63 or more does not fit int64_t, so it is replaced before the casts below.
  // For example x = 2^46 and y = 1 give 2^78 and take this branch.
  if (rounded >= (static_cast<u128>(1) << 63)) return sameSign ? F::MAX_VALUE - 1 : F::MIN_VALUE + 2;
  return sameSign ? static_cast<int64_t>(rounded) : -static_cast<int64_t>(rounded);
}

void BM_Int128Div(benchmark::State& state) {
  const auto* a = Left().data();
  const auto* b = Right().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(Int128Divide(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Int128Div);

// ---- square root
void BM_FixedSqrt(benchmark::State& state) {
  const auto* a = Radicands().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::Sqrt(F::FromRaw(a[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedSqrt);

// round(sqrt(x * 2^32)): seeded from the double square root (sqrt(x) * 2^16, avoiding a 128-bit
// conversion), corrected in integers.
int64_t Int128Sqrt(int64_t x) {
  // The root of x / 2^32, scaled back by 2^32, equals sqrt(x * 2^32), so the integer root of n is
  // already the raw result. x must not be negative; Radicands supplies positive values below 2^62.
  u128 n = static_cast<u128>(static_cast<uint64_t>(x)) << 32;
  // Only a starting guess: a double may round it to either side of the true root, so the two loops
  // below step it to the exact floor.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(x)) * 65536.0);
  while (static_cast<u128>(r) * r > n) --r;
  while (static_cast<u128>(r + 1) * (r + 1) <= n) ++r;
  // Here r is the floor of the root. The midpoint squared is r^2 + r + 1/4, so n lies above it
  // exactly when n - r^2 > r, and an integer n can never tie. For x = 2, n = 2^33 and r = 92681;
  // the remainder 166831 exceeds r, so the result is 92682.
  if (n - static_cast<u128>(r) * r > r) ++r;
  return static_cast<int64_t>(r);
}

void BM_Int128Sqrt(benchmark::State& state) {
  const auto* a = Radicands().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(Int128Sqrt(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Int128Sqrt);

// ---- sine: the table lookup against the C library's single-precision sinf on the same angles
// (|angle| < 64, exact in Q31.32, Q16.16 and float alike).
void BM_FixedSin(benchmark::State& state) {
  const auto aValues = FromQ16(SineAngles());
  const auto* a = aValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::Sin(F::FromRaw(a[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedSin);

void BM_FloatSin(benchmark::State& state) {
  std::vector<float> angles;
  // Converted ahead of the timed loop. Raw angles stay below 2^22 in magnitude, within a float's
  // 24-bit significand, and dividing by a power of two adds no rounding.
  for (int32_t raw : SineAngles()) angles.push_back(static_cast<float>(raw) / 65536.0f);
  const float* a = angles.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(sinf(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FloatSin);

double FixedSinError() {
  double worst = 0;
  for (int32_t raw : SineAngles()) {
    long double angle = static_cast<long double>(raw) / 65536.0L;
    // The factor 65536 moves the angle from 16 to 32 fractional bits, and 4294967296 is 2^32,
    // which turns the raw result back into a value.
    long double ours = static_cast<long double>(F::Sin(F::FromRaw(static_cast<int64_t>(raw) * 65536)).RawValue()) / 4294967296.0L;
    worst = std::fmax(worst, static_cast<double>(std::fabs(ours - std::sin(angle))));
  }
  return worst;
}
double FloatSinError() {
  double worst = 0;
  for (int32_t raw : SineAngles()) {
    long double angle = static_cast<long double>(raw) / 65536.0L;
    // sinf rounds to float and the widening to long double is exact, so the error measured is that
    // of the float result.
    long double peer = sinf(static_cast<float>(raw) / 65536.0f);
    worst = std::fmax(worst, static_cast<double>(std::fabs(peer - std::sin(angle))));
  }
  return worst;
}
static const ReportingAccuracy kSinAccuracy{"sin_vs_sinf", FixedSinError, FloatSinError};

// ---- double precision, for reference
void BM_DoubleMul(benchmark::State& state) {
  // The ranges 32768 and 256 match the bounds of Left (2^15) and Right (2^8). BM_DoubleDiv repeats
  // the seeds, so both benchmarks work on the same pairs.
  const auto aValues = Doubles(5, 32768.0);
  const auto* a = aValues.data();
  const auto bValues = Doubles(6, 256.0);
  const auto* b = bValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] * b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleMul);

void BM_DoubleDiv(benchmark::State& state) {
  const auto aValues = Doubles(5, 32768.0);
  const auto* a = aValues.data();
  const auto bValues = Doubles(6, 256.0);
  const auto* b = bValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] / b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleDiv);

void BM_DoubleSqrt(benchmark::State& state) {
  auto aValues = Doubles(7, 1e9);
  // Doubles returns both signs; without this about half the roots would be NaN. The range 1e9 is
  // close to the 2^30 limit of Radicands.
  for (double& v : aValues) v = std::fabs(v);
  const double* a = aValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(std::sqrt(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleSqrt);

}  // namespace
}  // namespace crisp::bench::fixedpoint
