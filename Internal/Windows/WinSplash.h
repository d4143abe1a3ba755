// The splash window ("UI/Window/WinSplash"): the splash picture at its own pixel size, faded in
// over 0.3 s, shown for 1 s and faded out over 0.3 s (scaled time); closing it calls the
// argument's callback with its user data, which is where the launch goes on.
#pragma once

#include <functional>
#include <memory>

#include "Internal/Windows/LauncherWindowArgs.h"
#include "Library/Core/SysWindow.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class RawImage;
}  // namespace platform::ui

struct BindingWinSplash : ViewBinding {
  explicit BindingWinSplash(platform::GameObject* go);
  platform::ui::RawImage* textureLogo = nullptr;
};

class WinSplash : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinSplash";

  static void OpenInstance(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                           platform::Value userData);
  // The same with the argument made; `opened` gets the window, or none when it could not be made.
  static void OpenInstance(std::shared_ptr<SplashArg> arg, WindowCallback opened);

  std::unique_ptr<BindingWinSplash> bindings;
  std::shared_ptr<SplashArg> splashArg;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& arg) override;
  void PreClose() override;

 private:
  void SetLogoAlpha(float alpha);
};

}  // namespace crisp
