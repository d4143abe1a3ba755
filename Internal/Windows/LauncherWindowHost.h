// How the launcher's logic (Bootstrap, MgrLoading) reaches its windows: open a window by path,
// show the splash, show the message box. The window layer installs a presenter that opens the
// real windows through the window manager; tests install their own to press buttons.
//
// Without a presenter the launcher runs headless (a server build, a test of the launch logic):
// windows opened by path are logged, the splash finishes at once, and a message box is logged as
// a warning and answered with its confirm button at the next frame, since no player can answer it.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Internal/Windows/MsgErrorArg.h"
#include "platform/core/Object.h"
#include "platform/reflect/Value.h"

namespace crisp {

class LauncherWindowPresenter {
 public:
  virtual ~LauncherWindowPresenter() = default;
  virtual void OpenWindow(const std::string& path) = 0;
  // Shows `texture` and calls `cb(userData)` when the splash is over.
  virtual void OpenSplash(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                          platform::Value userData) = 0;
  virtual void OpenMessage(MsgErrorArg arg) = 0;
};

class LauncherWindowHost {
 public:
  LauncherWindowHost() = delete;

  // Replaces the presenter; null goes back to headless.
  static void Install(std::shared_ptr<LauncherWindowPresenter> presenter);
  static LauncherWindowPresenter* presenter();

  static void OpenWindow(const std::string& path);
  static void OpenSplash(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                         platform::Value userData);
  static void OpenMessage(MsgErrorArg arg);

  // What happens without a presenter; a presenter falls back to these for a window it cannot show.
  static void SplashHeadless(std::function<void(const platform::Value&)> cb, platform::Value userData);
  static void MessageHeadless(MsgErrorArg arg);
};

}  // namespace crisp
