/*
 * Opens the launcher's windows through SysWindow and copes with two kinds of failure: no manager
 * at all, checked first, and a single window that could not be made, reported as null to the
 * opened callback. Splash and message then take the headless route, while a plain window is only
 * logged. The opened callback shares the argument with the window, so it still has the data for
 * that route.
 */
#include "Internal/Windows/WindowManagerPresenter.h"

#include <exception>
#include <memory>

#include "Internal/Windows/WinMsgError.h"
#include "Internal/Windows/WinSplash.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysWindow.h"
#include "Library/View/ViewWindow.h"
#include "platform/log/Debug.h"

namespace crisp {

namespace {

// The window manager, or null (logged) when it cannot be made.
SysWindow* Windows() {
  try {
    return SysWindow::Instance();
  } catch (...) {
    platform::Debug::LogException(std::current_exception());
    return nullptr;
  }
}

}  // namespace

void WindowManagerPresenter::OpenWindow(const std::string& path) {
  SysWindow* windows = Windows();
  if (windows == nullptr) return;
  windows->OpenWindow(path, {}, [path](ViewWindow* window, const platform::Value&) {
    if (window == nullptr) Log::Warn("launcher: window", path, "could not be opened");
  });
}

void WindowManagerPresenter::OpenSplash(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                                        platform::Value userData) {
  // This check comes before cb and userData are moved into an argument, because the headless route
  // needs them itself.
  if (Windows() == nullptr) return LauncherWindowHost::SplashHeadless(std::move(cb), std::move(userData));
  std::shared_ptr<SplashArg> arg = SplashArg::Create(texture, std::move(cb), std::move(userData));
  WinSplash::OpenInstance(arg, [arg](ViewWindow* window, const platform::Value&) {
    if (window != nullptr) return;
    Log::Warn("launcher: the splash window could not be opened");
    // Without a window there is no PreClose to call cb, so the headless route has to do it or the
    // launch would stop here.
    LauncherWindowHost::SplashHeadless(std::move(arg->cb), std::move(arg->userData));
  });
}

void WindowManagerPresenter::OpenMessage(MsgErrorArg arg) {
  if (Windows() == nullptr) return LauncherWindowHost::MessageHeadless(std::move(arg));
  auto shared = std::make_shared<MsgErrorArg>(std::move(arg));
  WinMsgError::OpenInstance(shared, [shared](ViewWindow* window, const platform::Value&) {
    // The shared argument is emptied only when no window exists; an open box still reads its texts
    // and callback from it.
    if (window == nullptr) LauncherWindowHost::MessageHeadless(std::move(*shared));
  });
}

void InstallLauncherWindows() { LauncherWindowHost::Install(std::make_shared<WindowManagerPresenter>()); }

}  // namespace crisp
