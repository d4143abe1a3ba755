// A desktop window (SDL2) that presents the device's frames and feeds the player's mouse, keys,
// touches and gamepad into InputFeed. Frames are read back from a render target and blitted into
// the window's surface, so the window never touches the device's GL context.
//
// Open it only where a display exists; headless runs simply have none. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/image/Image.h"

struct SDL_Window;

namespace crisp::platform {

class GpuRenderTarget;

class DesktopWindow {
 public:
  // Null when there is no display (no DISPLAY or WAYLAND_DISPLAY, unless SDL_VIDEODRIVER names
  // one) or SDL cannot open a window; the reason goes to `error` and the log.
  static std::unique_ptr<DesktopWindow> Open(const std::string& title, int width, int height,
                                             std::string* error = nullptr);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows the target's pixels, scaled to the window.
  void Present(const GpuRenderTarget& target);
  void Present(const Image& frame);
  // Turns the window's pending events into input (pointer positions in screen pixels of
  // `screenWidth` x `screenHeight`, origin lower-left); false once the player closed the window.
  bool PumpEvents(int screenWidth, int screenHeight);

  int width() const;
  int height() const;

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
};

}  // namespace crisp::platform
