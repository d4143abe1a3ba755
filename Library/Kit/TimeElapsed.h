// A stopwatch on the engine's clock: scaled game time (the time at the start of the current
// frame) or real time since start-up. Main thread (it reads the engine's Time).
#pragma once

#include <cstdint>

namespace crisp {

class TimeElapsed {
 public:
  explicit TimeElapsed(bool timeScale_) : timeScale(timeScale_) {}

  void Mark() { time = Now(); }
  // Marks `delay` seconds ahead: seconds stays negative until then.
  void Mark(float delay) { time = Now() + delay; }

  float seconds() const { return Now() - time; }
  std::int32_t milliseconds() const;

  float time = 0;
  bool timeScale;

 private:
  float Now() const;
};

}  // namespace crisp
