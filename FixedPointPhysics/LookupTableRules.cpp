/*
 * Computes single entries of the sine, tangent and arc-cosine tables: index to float argument,
 * double library call, rounding to float, scaling to raw.
 */
#include "FixedPointPhysics/LookupTableRules.h"

#include <cmath>

#include "FixedPointPhysics/BitCast.h"

namespace crisp::LookupTableRules {
namespace {

// Each step is rounded to single precision on purpose: the tables reproduce float arithmetic.
float AngleStep() {
  const float pi = BitCast<float>(0x40490FDBU);
  const float halfPi = pi / 2.0f;
  return halfPi / 1608.0f;
}

float TableAngle(int i) { return static_cast<float>(i) * AngleStep(); }

int64_t ToRaw(float value) { return static_cast<int64_t>(static_cast<double>(value) * 4294967296.0); }

}  // namespace

int64_t SinEntry(int i) { return ToRaw(static_cast<float>(std::sin(static_cast<double>(TableAngle(i))))); }

int64_t TanEntry(int i) { return ToRaw(static_cast<float>(std::tan(static_cast<double>(TableAngle(i))))); }

// Here i steps the cosine, not the angle: 804 means about 0.5, giving about pi / 3.
int64_t AcosEntry(int i) {
  const float q = 1.0f / 1608.0f;
  const float cosine = static_cast<float>(i) * q;
  return ToRaw(static_cast<float>(std::acos(static_cast<double>(cosine))));
}

}  // namespace crisp::LookupTableRules
