// Seeded input arrays for the fixed-point benchmarks: every benchmark walks a whole array per
// iteration, so nothing folds to a constant and the figures are per operation.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace crisp::bench::fixedpoint {

inline constexpr size_t kInputs = 4096;

// Raw Q31.32 values with |v| < 2^bits / 2^32 (bits <= 63), never zero.
inline std::vector<int64_t> RawValues(uint64_t seed, int bits) {
  std::mt19937_64 random(seed);
  std::vector<int64_t> values(kInputs);
  for (int64_t& v : values) {
    int64_t magnitude = static_cast<int64_t>(random() >> (64 - bits)) | 1;
    v = random() & 1 ? -magnitude : magnitude;
  }
  return values;
}

inline std::vector<int64_t> NonNegative(std::vector<int64_t> values) {
  for (int64_t& v : values) v = v < 0 ? -v : v;
  return values;
}

// Values in [-range, range] as doubles.
inline std::vector<double> Doubles(uint64_t seed, double range) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-range, range);
  std::vector<double> values(kInputs);
  for (double& v : values) v = uniform(random);
  return values;
}

inline void PerItem(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInputs));
}

}  // namespace crisp::bench::fixedpoint
