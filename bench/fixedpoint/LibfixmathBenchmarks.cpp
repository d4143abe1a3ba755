// FixedPoint64 x, /, Sqrt and Sin against libfixmath (Q16.16, Debian's sources built at -O2 by
// this build) on the very same values: operands are drawn in Q16.16 within libfixmath's range so
// that neither side overflows, and FixedPoint64 gets them exactly (16 more fractional bits). Each
// side's accuracy against the exact results is printed as an ACCURACY line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "Accuracy.h"
#include "FixedPointPhysics/FixedPoint64.h"
#include "Inputs.h"
#include "SineInputs.h"
#include "common/Ratio.h"

#if defined(CRISP_BENCH_HAVE_LIBFIXMATH)
#include <fix16.h>
#endif

namespace crisp::bench::fixedpoint {
namespace {

using F = FixedPoint64;

static const Comparing kMul{"mul_vs_libfixmath", "BM_FixedMulQ16", "BM_LibfixmathMul"};
static const Comparing kDiv{"div_vs_libfixmath", "BM_FixedDivQ16", "BM_LibfixmathDiv"};
static const Comparing kSqrt{"sqrt_vs_libfixmath", "BM_FixedSqrtQ16", "BM_LibfixmathSqrt"};
// BM_FixedSin is registered in ScalarBenchmarks.cpp, where it also serves the comparison with
// sinf; the other names of these four lines are registered below.
static const Comparing kSin{"sin_vs_libfixmath", "BM_FixedSin", "BM_LibfixmathSin"};

// |a| < 2^8 and |b| < 2^7: products below 2^15.
const std::vector<int32_t>& Factors() {
  // Built on the first call and kept for the whole run, so the benchmarks and the error functions
  // see identical operands and pointers into the array stay valid. The bound of 2^15 on the
  // products is where Q16.16 ends.
  static const std::vector<int32_t> values = Q16Values(21, 1, 24);
  return values;
}
const std::vector<int32_t>& Multipliers() {
  static const std::vector<int32_t> values = Q16Values(22, 1, 23);
  return values;
}
// |a| < 2^10 and 2^-4 <= |b| < 2^8: quotients below 2^14.
const std::vector<int32_t>& Dividends() {
  static const std::vector<int32_t> values = Q16Values(23, 1, 26);
  return values;
}
const std::vector<int32_t>& Divisors() {
  // At least 13 raw bits means a raw magnitude of 2^12 or more, which is 2^-4 in value. That rules
  // out a zero divisor and caps the quotient at 2^10 / 2^-4 = 2^14; a lower minimum would let
  // quotients leave the Q16.16 range.
  static const std::vector<int32_t> values = Q16Values(24, 13, 24);
  return values;
}
// 0 < v < 2^15, every magnitude.
const std::vector<int32_t>& Radicands16() {
  // 31 bits is the most an int32_t magnitude can hold; the last argument keeps the values
  // positive, as a square root needs.
  static const std::vector<int32_t> values = Q16Values(25, 1, 31, true);
  return values;
}

// ---- ours on the Q16.16 operands
void BM_FixedMulQ16(benchmark::State& state) {
  // The widening to Q31.32 happens before the timed loop. The vector needs a name of its own
  // because the pointer below refers to its storage.
  const auto aValues = FromQ16(Factors());
  const auto* a = aValues.data();
  const auto bValues = FromQ16(Multipliers());
  const auto* b = bValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) * F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedMulQ16);

void BM_FixedDivQ16(benchmark::State& state) {
  const auto aValues = FromQ16(Dividends());
  const auto* a = aValues.data();
  const auto bValues = FromQ16(Divisors());
  const auto* b = bValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::FromRaw(a[i]) / F::FromRaw(b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedDivQ16);

void BM_FixedSqrtQ16(benchmark::State& state) {
  const auto aValues = FromQ16(Radicands16());
  const auto* a = aValues.data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(F::Sqrt(F::FromRaw(a[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_FixedSqrtQ16);

// ---- accuracy: the largest |result - exact| in value units, over the same operands
template <class Operation>
double WorstError(size_t count, Operation error) {
  // Starts from zero and keeps the larger error. std::fmax prefers a number over NaN, so a NaN
  // from a single operand would not show up in the result.
  double worst = 0;
  for (size_t i = 0; i < count; ++i) worst = std::fmax(worst, error(i));
  return worst;
}

// A raw result r with `bits` fractional bits against the exact product / quotient / root.
long double Value(int64_t raw, int bits) { return std::ldexp(static_cast<long double>(raw), -bits); }
// Raw 98304 becomes 98304 / 65536 = 1.5.
long double Q16(int32_t raw) { return Value(raw, 16); }

double OursMulError() {
  return WorstError(kInputs, [](size_t i) {
    int64_t a = static_cast<int64_t>(Factors()[i]) * 65536, b = static_cast<int64_t>(Multipliers()[i]) * 65536;
    // The operands stay below 2^40 and 2^39 in raw magnitude, so the product is under 2^79 and is
    // held without rounding.
    __int128 exact = static_cast<__int128>(a) * b;  // 64 fractional bits
    // The result has 32 fractional bits and the exact product 64, so the shift lines them up. For
    // 1.0 * 1.0 both sides are 2^64 and the difference is 0; a result one raw unit off differs by
    // 2^32, which the scaling below turns into 2^-32.
    __int128 ours = static_cast<__int128>((F::FromRaw(a) * F::FromRaw(b)).RawValue()) << 32;
    __int128 difference = ours - exact;
    return static_cast<double>(std::ldexp(static_cast<long double>(difference < 0 ? -difference : difference), -64));
  });
}
double OursDivError() {
  return WorstError(kInputs, [](size_t i) {
    // A quotient seldom has a finite binary form, so the reference here is a long double instead
    // of an exact integer. PeerDivError uses the same expression, which keeps both errors measured
    // from one reference.
    long double exact = Q16(Dividends()[i]) / Q16(Divisors()[i]);
    int64_t ours = (F::FromRaw(static_cast<int64_t>(Dividends()[i]) * 65536) /
                    F::FromRaw(static_cast<int64_t>(Divisors()[i]) * 65536)).RawValue();
    return static_cast<double>(std::fabs(Value(ours, 32) - exact));
  });
}
double OursSqrtError() {
  return WorstError(kInputs, [](size_t i) {
    int64_t ours = F::Sqrt(F::FromRaw(static_cast<int64_t>(Radicands16()[i]) * 65536)).RawValue();
    // The long double argument selects the long double overload of std::sqrt, which is finer than
    // either format under test.
    return static_cast<double>(std::fabs(Value(ours, 32) - std::sqrt(Q16(Radicands16()[i]))));
  });
}
double OursSinError() {
  return WorstError(kInputs, [](size_t i) {
    int64_t ours = F::Sin(F::FromRaw(static_cast<int64_t>(SineAngles()[i]) * 65536)).RawValue();
    // The angle is converted without loss from Q16.16, so the difference comes from the sine and
    // not from its input.
    return static_cast<double>(std::fabs(Value(ours, 32) - std::sin(Q16(SineAngles()[i]))));
  });
}

#if defined(CRISP_BENCH_HAVE_LIBFIXMATH)
void BM_LibfixmathMul(benchmark::State& state) {
  // The peer reads the Q16.16 arrays directly, with no conversion; the arrays are function-local
  // statics, so these pointers outlive the loop.
  const auto* a = Factors().data();
  const auto* b = Multipliers().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_mul(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathMul);

void BM_LibfixmathDiv(benchmark::State& state) {
  const auto* a = Dividends().data();
  const auto* b = Divisors().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_div(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathDiv);

void BM_LibfixmathSqrt(benchmark::State& state) {
  const auto* a = Radicands16().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_sqrt(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathSqrt);

void BM_LibfixmathSin(benchmark::State& state) {
  const auto* a = SineAngles().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(fix16_sin(a[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_LibfixmathSin);

double PeerMulError() {
  return WorstError(kInputs, [](size_t i) {
    // Two factors of 16 fractional bits give 32, and raw magnitudes below 2^24 and 2^23 keep the
    // product under 2^47, well inside int64_t.
    int64_t exact = static_cast<int64_t>(Factors()[i]) * Multipliers()[i];  // 32 fractional bits
    // Scaling by 2^16 brings the Q16.16 result to the 32 fractional bits of the exact product. A
    // result one raw unit off therefore counts as 65536 * 2^-32 = 2^-16.
    int64_t peer = static_cast<int64_t>(fix16_mul(Factors()[i], Multipliers()[i])) * 65536;
    return static_cast<double>(std::ldexp(static_cast<long double>(std::llabs(peer - exact)), -32));
  });
}
double PeerDivError() {
  return WorstError(kInputs, [](size_t i) {
    long double exact = Q16(Dividends()[i]) / Q16(Divisors()[i]);
    // The peer's result goes through Q16, while ours is read with 32 fractional bits; both end up
    // in value units, so the two printed errors can be compared directly.
    return static_cast<double>(std::fabs(Q16(fix16_div(Dividends()[i], Divisors()[i])) - exact));
  });
}
double PeerSqrtError() {
  return WorstError(kInputs, [](size_t i) {
    return static_cast<double>(std::fabs(Q16(fix16_sqrt(Radicands16()[i])) - std::sqrt(Q16(Radicands16()[i]))));
  });
}
double PeerSinError() {
  return WorstError(kInputs, [](size_t i) {
    return static_cast<double>(std::fabs(Q16(fix16_sin(SineAngles()[i])) - std::sin(Q16(SineAngles()[i]))));
  });
}
#else
// Without the peer's sources the comparisons print "RATIO ... n/a" and the program fails.
double PeerMulError() { return NAN; }
// The peer's column then prints as nan, while our own error is still computed and shown.
double PeerDivError() { return NAN; }
double PeerSqrtError() { return NAN; }
double PeerSinError() { return NAN; }
#endif

// Only stores the two function pointers during static initialisation; the error loops run when
// PrintAccuracies is called. The metric names repeat those of the Comparing objects at the top, so
// the two kinds of output line can be matched.
static const ReportingAccuracy kMulAccuracy{"mul_vs_libfixmath", OursMulError, PeerMulError};
static const ReportingAccuracy kDivAccuracy{"div_vs_libfixmath", OursDivError, PeerDivError};
static const ReportingAccuracy kSqrtAccuracy{"sqrt_vs_libfixmath", OursSqrtError, PeerSqrtError};
static const ReportingAccuracy kSinAccuracy{"sin_vs_libfixmath", OursSinError, PeerSinError};

}  // namespace
}  // namespace crisp::bench::fixedpoint
