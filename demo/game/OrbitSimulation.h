#pragma once
// A small planetary system in 64-bit fixed point: a star and three planets that all attract each
// other (softened inverse-square gravity), advanced by semi-implicit Euler with a fixed step.
// Every operation is integer arithmetic, so a run of N steps gives bit-identical bodies on every
// device and build; Digest() makes that visible (it is what two peers in lockstep would compare).
#include <array>
#include <cstdint>
#include <string>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/FixedPointVector2.h"

namespace demo {

struct OrbitBody {
  const char* name;
  crisp::FixedPoint64 mass;
  crisp::FixedPointVector2 position;
  crisp::FixedPointVector2 velocity;
};

class OrbitSimulation {
 public:
  static constexpr int kBodies = 4;
  // 1/256 time units per step; the inner planet goes round once in about 800 steps.
  static constexpr crisp::FixedPoint64 kStep = crisp::FixedPoint64::FromRaw(crisp::FixedPoint64::ONE / 256);

  // The fixed start: the star at rest in the centre of mass frame, planets on circular orbits.
  OrbitSimulation();

  void Step();
  void Advance(std::int64_t steps) {
    for (std::int64_t i = 0; i < steps; ++i) Step();
  }

  std::int64_t steps() const { return steps_; }
  // Simulated time: steps × kStep.
  crisp::FixedPoint64 time() const { return kStep * crisp::FixedPoint64(steps_); }
  const std::array<OrbitBody, kBodies>& bodies() const { return bodies_; }
  // MD5 of the step count and every body's raw position and velocity, as lower-case hex.
  std::string Digest() const;

 private:
  std::array<OrbitBody, kBodies> bodies_;
  std::int64_t steps_ = 0;
};

}  // namespace demo
