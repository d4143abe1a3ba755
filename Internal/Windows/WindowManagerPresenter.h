// The presenter of a build with a screen: the launcher's windows through the window manager
// (SysWindow), the splash through WinSplash and message boxes through WinMsgError. A window that
// cannot be shown (no "Core/SysWindow" template, a missing window template) is handled as
// headless (LauncherWindowHost.h), so a broken package never stalls the launch.
//
// InstallLauncherWindows() installs it; the application calls it at start-up when a graphics
// device exists. Main thread only.
#pragma once

#include "Internal/Windows/LauncherWindowHost.h"

namespace crisp {

class WindowManagerPresenter : public LauncherWindowPresenter {
 public:
  void OpenWindow(const std::string& path) override;
  void OpenSplash(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                  platform::Value userData) override;
  void OpenMessage(MsgErrorArg arg) override;
};

void InstallLauncherWindows();

}  // namespace crisp
