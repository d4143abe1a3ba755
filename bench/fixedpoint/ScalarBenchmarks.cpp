// FixedPoint64 x, /, Sqrt and Sin against plain 128-bit integer code, double precision and
// libfixmath (Q16.16, as Debian ships it) over the same arrays of inputs.
#include <benchmark/benchmark.h>
#include <fix16.h>

#include <cmath>

#include "FixedPointPhysics/FixedPoint64.h"
#include "Inputs.h"
#include "common/Ratio.h"

namespace crisp::bench::fixedpoint {
namespace {

using F = FixedPoint64;
using u128 = unsigned __int128;

static const Comparing kMul{"mul_vs_int128", "BM_FixedMul", "BM_Int128Mul"};
static const Comparing kDiv{"div_vs_int128", "BM_FixedDiv", "BM_Int128Div"};
static const Comparing kSqrt{"sqrt_vs_int128", "BM_FixedSqrt", "BM_Int128Sqrt"};
static const Comparing kSin{"sin_vs_double", "BM_FixedSin", "BM_DoubleSin"};
static const Comparing kMulFix{"mul_vs_libfixmath", "BM_FixedMul", "BM_LibfixmathMul"};
static const Comparing kDivFix{"div_vs_libfixmath", "BM_FixedDiv", "BM_LibfixmathDiv"};
static const Comparing kSqrtFix{"sqrt_vs_libfixmath", "BM_FixedSqrt", "BM_LibfixmathSqrt"};
static const Comparing kSinFix{"sin_vs_libfixmath", "BM_FixedSin", "BM_LibfixmathSin"};

// Operands of everyday size (|v| < 2^15), the same values for every peer.
const std::vector<int64_t>& Left() {
  static const std::vector<int64_t> values = RawValues(1, 47);
  return values;
}
const std::vector<int64_t>& Right() {
  static const std::vector<int64_t> values = RawValues(2, 40);
  return values;
}
const std::vector<int64_t>& Radicands() {
  static const std::vector<int64_t> values = NonNegative(RawValues(3, 62));
  return values;
}
const std::vector<int64_t>& Angles() {
  static const std::vector<int64_t> values = RawValues(4, 38);  // |angle| < 64 radians
  return values;
}

// Q16.16 views of the same values (libfixmath's range is +-32768).
std::vector<fix16_t> ToFix16(const std::vector<int64_t>& raw, int shift) {
  std::vector<fix16_t> values;
  for (int64_t v : raw) {
    int32_t converted = static_cast<int32_t>(v >> shift);
    values.push_back(converted == 0 ? 1 : converted);
  }
  return values;
}

// ---- multiplication
void BM_FixedMul(benchmark::State& state) {
  const auto& a = Left();
  const auto& b = Right();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) * F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedMul);

void BM_Int128Mul(benchmark::State& state) {
  const auto& a = Left();
  const auto& b = Right();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) {
      benchmark::DoNotOptimize(static_cast<int64_t>((static_cast<__int128>(a[i]) * b[i]) >> 32));
    }
  }
  PerItem(state);
}
BENCHMARK(BM_Int128Mul);

// ---- division
void BM_FixedDiv(benchmark::State& state) {
  const auto& a = Left();
  const auto& b = Right();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) / F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedDiv);

// Nearest (ties away from zero), saturating, -1.0 for a zero divisor: the same contract, written
// plainly on 128-bit integers.
int64_t Int128Divide(int64_t x, int64_t y) {
  if (y == 0) return -F::ONE;
  u128 dividend = static_cast<u128>(x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x)) << 32;
  u128 divider = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
  u128 rounded = (2 * dividend + divider) / (2 * divider);
  bool sameSign = (x < 0) == (y < 0);
  if (rounded >= (static_cast<u128>(1) << 63)) return sameSign ? F::MAX_VALUE - 1 : F::MIN_VALUE + 2;
  return sameSign ? static_cast<int64_t>(rounded) : -static_cast<int64_t>(rounded);
}

void BM_Int128Div(benchmark::State& state) {
  const auto& a = Left();
  const auto& b = Right();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(Int128Divide(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Int128Div);

// ---- square root
void BM_FixedSqrt(benchmark::State& state) {
  const auto& a = Radicands();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::Sqrt(F::FromRaw(a[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedSqrt);

// round(sqrt(x * 2^32)): seeded from the double square root (sqrt(x) * 2^16, avoiding a 128-bit
// conversion), corrected in integers.
int64_t Int128Sqrt(int64_t x) {
  u128 n = static_cast<u128>(static_cast<uint64_t>(x)) << 32;
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(x)) * 65536.0);
  while (static_cast<u128>(r) * r > n) --r;
  while (static_cast<u128>(r + 1) * (r + 1) <= n) ++r;
  if (n - static_cast<u128>(r) * r > r) ++r;
  return static_cast<int64_t>(r);
}

void BM_Int128Sqrt(benchmark::State& state) {
  const auto& a = Radicands();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(Int128Sqrt(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Int128Sqrt);

// ---- sine
void BM_FixedSin(benchmark::State& state) {
  const auto& a = Angles();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::Sin(F::FromRaw(a[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedSin);

void BM_DoubleSin(benchmark::State& state) {
  std::vector<double> angles;
  for (int64_t raw : Angles()) angles.push_back(F::FromRaw(raw).AsDouble());
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(std::sin(angles[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleSin);

// ---- libfixmath
void BM_LibfixmathMul(benchmark::State& state) {
  const auto a = ToFix16(Left(), 16);
  const auto b = ToFix16(Right(), 16);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_mul(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathMul);

void BM_LibfixmathDiv(benchmark::State& state) {
  const auto a = ToFix16(Left(), 16);
  const auto b = ToFix16(Right(), 16);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_div(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathDiv);

void BM_LibfixmathSqrt(benchmark::State& state) {
  const auto a = ToFix16(Radicands(), 32);  // the same spread of magnitudes within Q16.16
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_sqrt(a[i] < 0 ? -a[i] : a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathSqrt);

void BM_LibfixmathSin(benchmark::State& state) {
  const auto a = ToFix16(Angles(), 16);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_sin(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathSin);

// ---- double precision, for reference
void BM_DoubleMul(benchmark::State& state) {
  const auto a = Doubles(5, 32768.0);
  const auto b = Doubles(6, 256.0);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] * b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleMul);

void BM_DoubleDiv(benchmark::State& state) {
  const auto a = Doubles(5, 32768.0);
  const auto b = Doubles(6, 256.0);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] / b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleDiv);

void BM_DoubleSqrt(benchmark::State& state) {
  auto a = Doubles(7, 1e9);
  for (double& v : a) v = std::fabs(v);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(std::sqrt(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_DoubleSqrt);

}  // namespace
}  // namespace crisp::bench::fixedpoint
