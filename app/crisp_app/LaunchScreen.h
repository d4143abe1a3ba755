// The application's screen: with a graphics device (headless EGL or a desktop window) the
// launcher shows its real windows through the window manager, and the user interface is drawn
// every frame into an offscreen target that is presented in the desktop window (when a display
// exists) and captured as the launch frames:
//
//   --frames-out DIR   DIR/splash.png   the splash at full strength
//                      DIR/loading.png  the loading window during the download, once its bar
//                                       shows a third (else the download's last frame, or,
//                                       with nothing to download, the last before the game)
//                      DIR/game.png     the game after its entry template has run 60 frames
//                                       (or its last frame, when it quits sooner)
//   --no-windows       no device, no windows: the launcher runs headless (servers, tests)
//   --width W --height H   the screen size (default 1280 x 720; portrait works as well)
//
// Without a device, or without the window manager's template ("Core/SysWindow") in the packaged
// resources, the launcher stays headless. Main thread only; Open after the engine and the
// type registrations, Close before the engine goes.
#pragma once

#include <memory>
#include <string>

#include "Internal/Launch/Bootstrap.h"
#include "platform/core/WeakRef.h"

namespace crisp::platform {
class DesktopWindow;
class GpuRenderTarget;
struct Image;
namespace ui {
class UIRenderer;
}  // namespace ui
}  // namespace crisp::platform

namespace crisp::app {

class LaunchScreen {
 public:
  LaunchScreen();
  ~LaunchScreen();

  // Reads the options, opens the device and installs the launcher's windows; false (with a
  // message on stderr) only for a bad option. No device is no error: the launch runs headless.
  bool Open();
  // Writes the frames still owed (the game's, when it quit early) and lets go of the device.
  void Close();

 private:
  void RenderFrame();
  void Capture();
  void CaptureLoading(BootstrapState state);
  void WriteLastLoading();
  bool Write(const char* name);

  std::string framesOut_;
  std::unique_ptr<platform::DesktopWindow> window_;
  std::unique_ptr<platform::ui::UIRenderer> renderer_;
  std::unique_ptr<platform::GpuRenderTarget> target_;
  bool wroteSplash_ = false, wroteLoading_ = false, wroteGame_ = false;
  bool loadingFromDownload_ = false;
  platform::WeakRef<Bootstrap> bootstrap_;
  std::unique_ptr<platform::Image> lastLoading_;
  int gameFrames_ = 0;
};

}  // namespace crisp::app
