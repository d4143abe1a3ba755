// The one shared random generator of the process (any thread; calls are serialised).
//   Range(int min, int max)     an int in [min, max); max itself when min == max, without a draw;
//                               with min > max, an int in (max, min]
//   Range(float min, float max) a float in [min, max], both ends included; min when equal
//   value()                     a float in [0, 1], both ends included
// InitState fixes the seed, so a run can be repeated.
#pragma once

#include <cstdint>

namespace crisp::platform {

class Random {
 public:
  Random() = delete;

  static void InitState(std::uint32_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
};

}  // namespace crisp::platform
