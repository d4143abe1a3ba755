// Vector, quaternion and matrix operations per call, reported for reference.
#include <benchmark/benchmark.h>

#include "FixedPointPhysics/FixedPointMatrix.h"
#include "FixedPointPhysics/FixedPointQuaternion.h"
#include "FixedPointPhysics/FixedPointVector3.h"
#include "Inputs.h"

namespace crisp::bench::fixedpoint {
namespace {

using F = FixedPoint64;
using V3 = FixedPointVector3;
using Q = FixedPointQuaternion;
using M = FixedPointMatrix;

// Each vector takes three neighbouring raw values and wraps at the end: index 4095 uses raw values
// 4095, 0 and 1. With 40 raw bits every component lies below 2^8 in magnitude, and since no raw
// value is zero, Normalize and AngleAxis never get a zero vector.
std::vector<V3> Vectors(uint64_t seed) {
  const auto raw = RawValues(seed, 40);
  std::vector<V3> vectors;
  for (size_t i = 0; i < kInputs; ++i) {
    vectors.emplace_back(F::FromRaw(raw[i]), F::FromRaw(raw[(i + 1) % kInputs]), F::FromRaw(raw[(i + 2) % kInputs]));
  }
  return vectors;
}

// Uses seed for the axes and seed + 1 for the angles, so callers space their seeds by two: 16 and
// 18 draw from 16, 17, 18 and 19. Passing 16 and 17 would reuse one random stream for both
// operands.
std::vector<Q> Rotations(uint64_t seed) {
  const auto axes = Vectors(seed);
  const auto angles = RawValues(seed + 1, 40);
  std::vector<Q> rotations;
  // Raw angles lie below 256 in magnitude, so the factor of ten spreads them to just under 2560
  // either way.
  for (size_t i = 0; i < kInputs; ++i) rotations.push_back(Q::AngleAxis(F::FromRaw(angles[i]) * F(10), axes[i]));
  return rotations;
}

// Goes through Rotations, so it takes up two seeds as well.
std::vector<M> Matrices(uint64_t seed) {
  const auto rotations = Rotations(seed);
  std::vector<M> matrices;
  for (const Q& q : rotations) matrices.push_back(M::CreateFromQuaternion(q));
  return matrices;
}

void BM_Vector3Normalize(benchmark::State& state) {
  const auto v = Vectors(11);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(V3::Normalize(v[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Vector3Normalize);

void BM_Vector3Dot(benchmark::State& state) {
  const auto a = Vectors(12);
  const auto b = Vectors(13);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(V3::Dot(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Vector3Dot);

void BM_Vector3Cross(benchmark::State& state) {
  const auto a = Vectors(14);
  const auto b = Vectors(15);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(V3::Cross(a[i], b[i]));
  }
  PerItem(state);
}
BENCHMARK(BM_Vector3Cross);

void BM_QuaternionMultiply(benchmark::State& state) {
  const auto a = Rotations(16);
  const auto b = Rotations(18);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] * b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_QuaternionMultiply);

void BM_QuaternionSlerp(benchmark::State& state) {
  const auto a = Rotations(20);
  const auto b = Rotations(22);
  // With 32 bits the raw magnitude runs from 1 to 2^32 - 1, so after the sign is dropped each t
  // lies strictly between 0 and 1.
  const auto t = NonNegative(RawValues(24, 32));
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(Q::Slerp(a[i], b[i], F::FromRaw(t[i])));
  }
  PerItem(state);
}
BENCHMARK(BM_QuaternionSlerp);

void BM_MatrixMultiply(benchmark::State& state) {
  // Seeds 26 to 29 are used here, clear of those of the other benchmarks in this file.
  const auto a = Matrices(26);
  const auto b = Matrices(28);
  for (auto _ : state) {
    for (size_t i = 0; i < kInputs; ++i) benchmark::DoNotOptimize(a[i] * b[i]);
  }
  PerItem(state);
}
BENCHMARK(BM_MatrixMultiply);

}  // namespace
}  // namespace crisp::bench::fixedpoint
