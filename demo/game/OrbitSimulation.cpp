#include "OrbitSimulation.h"

#include <vector>

#include "Library/Kit/Digest.h"

namespace demo {

using crisp::FixedPoint64;
using crisp::FixedPointVector2;

namespace {

// Fixed-point constants written as ratios of integers, never through floating point.
constexpr FixedPoint64 Ratio(std::int64_t numerator, std::int64_t denominator) {
  return FixedPoint64::FromRaw(numerator * FixedPoint64::ONE / denominator);
}

// Keeps close passes finite: r² + ε² in the force law.
constexpr FixedPoint64 kSoftening2 = Ratio(1, 400);

// A planet on a circular orbit of `radius` around a star of `starMass` (G = 1), starting on the
// positive x axis rotated by quarter turns, moving counter-clockwise.
OrbitBody Planet(const char* name, FixedPoint64 mass, FixedPoint64 radius, int quarterTurns, FixedPoint64 starMass) {
  const FixedPoint64 speed = FixedPoint64::Sqrt(starMass / radius);
  FixedPointVector2 position(radius, FixedPoint64(0));
  FixedPointVector2 velocity(FixedPoint64(0), speed);
  for (int i = 0; i < quarterTurns; ++i) {
    position = FixedPointVector2(-position.y, position.x);
    velocity = FixedPointVector2(-velocity.y, velocity.x);
  }
  return {name, mass, position, velocity};
}

void AppendRaw(std::vector<std::uint8_t>& out, std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (int byte = 0; byte < 8; ++byte) out.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
}

}  // namespace

OrbitSimulation::OrbitSimulation() {
  const FixedPoint64 starMass(4);
  bodies_ = {OrbitBody{"Star", starMass, FixedPointVector2(), FixedPointVector2()},
             Planet("Ember", Ratio(3, 100), FixedPoint64(1), 0, starMass),
             Planet("Tide", Ratio(6, 100), Ratio(8, 5), 1, starMass),
             Planet("Frost", Ratio(4, 100), Ratio(5, 2), 2, starMass)};
  // The star moves against the planets so that the system's momentum is zero and it stays centred.
  FixedPointVector2 momentum;
  for (int i = 1; i < kBodies; ++i) momentum = momentum + bodies_[i].velocity * bodies_[i].mass;
  bodies_[0].velocity = -(momentum / starMass);
}

void OrbitSimulation::Step() {
  std::array<FixedPointVector2, kBodies> acceleration{};
  for (int i = 0; i < kBodies; ++i) {
    for (int j = i + 1; j < kBodies; ++j) {
      const FixedPointVector2 delta = bodies_[j].position - bodies_[i].position;
      const FixedPoint64 distance2 = delta.sqrMagnitude() + kSoftening2;
      const FixedPoint64 distance3 = distance2 * FixedPoint64::Sqrt(distance2);
      const FixedPointVector2 pull = delta / distance3;  // unit direction / r²
      acceleration[i] = acceleration[i] + pull * bodies_[j].mass;
      acceleration[j] = acceleration[j] - pull * bodies_[i].mass;
    }
  }
  for (int i = 0; i < kBodies; ++i) {
    bodies_[i].velocity = bodies_[i].velocity + acceleration[i] * kStep;
    bodies_[i].position = bodies_[i].position + bodies_[i].velocity * kStep;
  }
  ++steps_;
}

std::string OrbitSimulation::Digest() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(8 + kBodies * 4 * 8);
  AppendRaw(bytes, steps_);
  for (const OrbitBody& body : bodies_) {
    AppendRaw(bytes, body.position.x.RawValue());
    AppendRaw(bytes, body.position.y.RawValue());
    AppendRaw(bytes, body.velocity.x.RawValue());
    AppendRaw(bytes, body.velocity.y.RawValue());
  }
  const crisp::digest::Md5Digest md5 = crisp::digest::Md5(bytes);
  return crisp::digest::FormatBytes(md5, "x2");
}

}  // namespace demo
