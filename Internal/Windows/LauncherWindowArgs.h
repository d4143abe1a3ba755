// The open arguments of the launcher's windows other than the message box (MsgErrorArg.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Library/View/OpenWindowArg.h"
#include "platform/core/Object.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/Value.h"

namespace crisp {

class ViewWindow;

// WinSplash: the picture (a Texture2D; none shows an empty logo) and what to call with `userData`
// when the splash is over.
struct SplashArg : OpenWindowArg {
  static std::shared_ptr<SplashArg> Create(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                                           platform::Value userData) {
    auto arg = std::make_shared<SplashArg>();
    arg->texture = texture;
    arg->cb = std::move(cb);
    arg->userData = std::move(userData);
    return arg;
  }

  platform::WeakRef<platform::Object> texture;
  std::function<void(const platform::Value&)> cb;
  platform::Value userData;
};

// WinUpgrade: called once the download has completed and the bar has reached its end.
struct WinUpgradeArg : OpenWindowArg {
  std::function<void()> cb;
};

// WinWait: seconds before the spinner shows (0: at once).
struct OpenWindowArgWait : OpenWindowArg {
  float delay = 0;
};

// WinLauncher: the window to open, its argument, and who to tell (with the window, or none when it
// could not be created).
struct LauncherArg : OpenWindowArg {
  std::string windowPath;
  OpenWindowArgPtr arg;
  std::function<void(ViewWindow*)> cb;
};

}  // namespace crisp
