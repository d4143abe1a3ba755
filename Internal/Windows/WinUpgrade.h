// The upgrade screen ("UI/Window/WinUpgrade"): a background that covers the screen without
// distortion, a progress bar and a tip. Opening it starts the update manager's download; the bar
// follows the bytes fetched. When the download reports success the tip reads "Download
// Complete", the bar runs to its end over 0.5 s and, 0.5 s later, the argument's callback is
// called. A failed download leaves the window as it is; the caller decides what follows.
#pragma once

#include <memory>

#include "Internal/Windows/LauncherWindowArgs.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Image;
class Slider;
class Text;
}  // namespace platform::ui

struct BindingWinUpgrade : ViewBinding {
  explicit BindingWinUpgrade(platform::GameObject* go);
  platform::ui::Image* imageBlack = nullptr;
  platform::ui::Image* imageBackground = nullptr;
  platform::ui::Slider* sliderProgress = nullptr;
  platform::ui::Text* textTip = nullptr;
  platform::ui::Text* textProgressValue = nullptr;
};

class WinUpgrade : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinUpgrade";

  static void OpenInstance(std::shared_ptr<WinUpgradeArg> arg);

  std::unique_ptr<BindingWinUpgrade> bindings;
  std::shared_ptr<WinUpgradeArg> arg;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& openArg) override;
  void PreClose() override;

  void CheckUpgradeDone(bool ok);
  void SetProgress(float value);

 private:
  void FitBackground();
  void FollowDownload();
};

}  // namespace crisp
