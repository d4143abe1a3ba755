// Seeded raw fixed-point operands for the property tests: a quarter from a list of boundaries
// (and their neighbours), the rest random with a random magnitude so that small, medium and huge
// values all occur. CRISP_FIXEDPOINT_PAIRS overrides the pair count (default 1000000).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp {

inline long PairCount() {
  const char* text = std::getenv("CRISP_FIXEDPOINT_PAIRS");
  long count = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return count > 0 ? count : 1000000;
}

class OperandSource {
  using F = FixedPoint64;

 public:
  explicit OperandSource(uint64_t seed) : random_(seed) {}

  int64_t Next() {
    uint64_t pick = random_();
    if ((pick & 3) == 0) {
      static const int64_t boundaries[] = {0,
                                           1,
                                           F::ONE,
                                           F::HALF,
                                           F::ONE - 1,
                                           F::ONE + 1,
                                           F::TEN,
                                           F::PI,
                                           int64_t{1} << 31,
                                           int64_t{1} << 62,
                                           (int64_t{1} << 62) - 1,
                                           int64_t{1} << 63 >> 1,
                                           F::MAX_VALUE,
                                           F::MAX_VALUE - 1,
                                           F::MIN_VALUE,
                                           F::MIN_VALUE + 1,
                                           F::MIN_VALUE + 2,
                                           int64_t{0xFFFFFFFF},
                                           int64_t{3037000499},
                                           int64_t{1} << 47};
      int64_t value = boundaries[(pick >> 2) % std::size(boundaries)];
      int nudge = static_cast<int>((pick >> 16) % 3) - 1;
      value = static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(nudge));
      return (pick >> 20) & 1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(value)) : value;
    }
    uint64_t bits = random_() >> (pick % 64);
    return static_cast<int64_t>((pick >> 8) & 1 ? 0 - bits : bits);
  }

  // Values of the square root's rare branch: x = r^2 + k, r >= 2^31, k at or near 2^32, r, 2r.
  int64_t NextLargeRemainderSquare() {
    uint64_t r = (1ULL << 31) + random_() % (3037000499ULL - (1ULL << 31));
    uint64_t k;
    switch (random_() % 4) {
      case 0: k = (1ULL << 32) - 2 + random_() % 4; break;
      case 1: k = 2 * r - random_() % 3; break;
      case 2: k = r + random_() % 5 - 2; break;
      default: k = random_() % (2 * r + 1); break;
    }
    unsigned __int128 x = static_cast<unsigned __int128>(r) * r + k;
    return x > static_cast<unsigned __int128>(F::MAX_VALUE) ? F::MAX_VALUE : static_cast<int64_t>(x);
  }

 private:
  std::mt19937_64 random_;
};

}  // namespace crisp
