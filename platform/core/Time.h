// Frame time as the engine publishes it. Main thread only (realtimeSinceStartup from any thread
// is not guaranteed with a ManualClock).
//
// time: scaled seconds since start-up, fixed at the start of the frame.
// deltaTime: scaled seconds of this frame (unscaledDeltaTime * timeScale).
// unscaledDeltaTime: real seconds since the previous frame, sampled once per frame.
// realtimeSinceStartup: real seconds since the engine started, read from the clock on each call.
// frameCount: frames completed so far (advanced at the very end of each frame).
#pragma once

#include <cstdint>

namespace crisp::platform {

class Time {
 public:
  Time() = delete;

  static float time() { return float(time_); }
  static double timeAsDouble() { return time_; }
  static float deltaTime() { return float(deltaTime_); }
  static float unscaledDeltaTime() { return float(unscaledDeltaTime_); }
  static float unscaledTime() { return float(unscaledTime_); }
  static float realtimeSinceStartup() { return float(realtimeSinceStartupAsDouble()); }
  static double realtimeSinceStartupAsDouble();
  static std::int32_t frameCount() { return frameCount_; }
  static float timeScale() { return float(timeScale_); }
  // Negative values are a caller's bug and are clamped to 0 (0 stops scaled time).
  static void SetTimeScale(float scale);

 private:
  friend class Engine;
  static void Reset();

  static inline double time_ = 0;
  static inline double deltaTime_ = 0;
  static inline double unscaledDeltaTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double timeScale_ = 1;
  static inline std::int32_t frameCount_ = 0;
};

}  // namespace crisp::platform
