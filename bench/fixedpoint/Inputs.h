// Seeded input arrays for the fixed-point benchmarks: every benchmark walks a whole array per
// iteration, so nothing folds to a constant and the figures are per operation. The loops read the
// arrays through plain pointers held in registers: DoNotOptimize's memory clobber would otherwise
// reload a vector's data pointer on every call, a cost as large as a fixed-point multiply, paid by
// both sides of a comparison alike.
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

// Q16.16 raw values (libfixmath's format) with a random magnitude of minBits to maxBits raw bits,
// so that 2^(minBits - 17) <= |v| < 2^(maxBits - 16); never zero.
inline std::vector<int32_t> Q16Values(uint64_t seed, int minBits, int maxBits, bool nonNegative = false) {
  std::mt19937_64 random(seed);
  std::vector<int32_t> values(kInputs);
  for (int32_t& v : values) {
    int bits = minBits + static_cast<int>(random() % static_cast<uint64_t>(maxBits - minBits + 1));
    int32_t magnitude = static_cast<int32_t>((random() >> (64 - bits)) | (1ULL << (bits - 1)));
    v = !nonNegative && (random() & 1) ? -magnitude : magnitude;
  }
  return values;
}

// The same values as Q31.32 raw values (exact: 16 more fractional bits).
inline std::vector<int64_t> FromQ16(const std::vector<int32_t>& values) {
  std::vector<int64_t> raw;
  raw.reserve(values.size());
  for (int32_t v : values) raw.push_back(static_cast<int64_t>(v) * 65536);
  return raw;
}

// The operand sets of the comparisons with 128-bit integer code: everyday sizes (|v| < 2^15).
inline const std::vector<int64_t>& Left() {
  static const std::vector<int64_t> values = RawValues(1, 47);
  return values;
}
inline const std::vector<int64_t>& Right() {
  static const std::vector<int64_t> values = RawValues(2, 40);
  return values;
}
inline const std::vector<int64_t>& Radicands() {
  static const std::vector<int64_t> values = NonNegative(RawValues(3, 62));
  return values;
}

inline void PerItem(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInputs));
}

}  // namespace crisp::bench::fixedpoint
