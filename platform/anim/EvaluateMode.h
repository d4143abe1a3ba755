// How a time within a run of `duration` seconds is mapped onto a curve whose last key is at `length`.
#pragma once

#include <cmath>
#include <cstdint>

namespace crisp::platform {

enum class EvaluateMode : int32_t {
  Stretch = 1,  // the curve's whole time span is stretched over the duration
  Wrap = 2,     // the curve plays at its own speed and repeats every `length` seconds
};

// The curve time for `time` seconds into the run. Stretch: time / duration × length; Wrap (and any
// other value): time modulo length, floored. A zero duration maps to the curve's end and a zero
// length leaves the time as it is (the curve is constant from its last key on), instead of NaN.
inline float CurveTime(EvaluateMode mode, float time, float duration, float length) {
  if (mode == EvaluateMode::Stretch) return duration > 0 ? time / duration * length : length;
  return length > 0 ? time - length * std::floor(time / length) : time;
}

}  // namespace crisp::platform
