// The size of the screen the UI and cameras draw to, in pixels. The desktop window, a host or a
// test sets it; headless runs default to 1280 x 720. Main thread only.
#pragma once

namespace crisp::platform {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Dots per inch; 0 when unknown.
  static float dpi() { return dpi_; }
  // Non-positive sizes are a caller's bug.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi) { dpi_ = dpi; }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float dpi_ = 0;
};

}  // namespace crisp::platform
