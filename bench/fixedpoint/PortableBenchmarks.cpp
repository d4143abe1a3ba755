// The portable two-word 128-bit arithmetic (the path of 32-bit ARM builds) against the default
// __int128 path of this build, on the same operands as the other scalar benchmarks.
#include <benchmark/benchmark.h>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/WideArithmetic.h"
#include "Inputs.h"
#include "common/Ratio.h"

namespace crisp::bench::fixedpoint {
namespace {

using fixedpoint_detail::PortableArithmetic;

static const Comparing kMul{"mul_portable_vs_int128", "BM_PortableMul", "BM_FixedMul"};
static const Comparing kDiv{"div_portable_vs_int128", "BM_PortableDiv", "BM_FixedDiv"};
static const Comparing kSqrt{"sqrt_portable_vs_int128", "BM_PortableSqrt", "BM_FixedSqrt"};

void BM_PortableMul(benchmark::State& state) {
  const auto* a = Left().data();
  const auto* b = Right().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(PortableArithmetic::MultiplyShifted32(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_PortableMul);

void BM_PortableDiv(benchmark::State& state) {
  const auto* a = Left().data();
  const auto* b = Right().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) {
      benchmark::DoNotOptimize(fixedpoint_detail::DivideRaw<PortableArithmetic>(a[i], b[i]));
    }
  }
  PerItem(state);
}
BENCHMARK(BM_PortableDiv);

void BM_PortableSqrt(benchmark::State& state) {
  const auto* a = Radicands().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) {
      benchmark::DoNotOptimize(fixedpoint_detail::SqrtRaw<PortableArithmetic>(static_cast<uint64_t>(a[i])));
    }
  }
  PerItem(state);
}
BENCHMARK(BM_PortableSqrt);

}  // namespace
}  // namespace crisp::bench::fixedpoint
