// The wait spinner ("UI/Window/WinWait"): a circle turning once a second (unscaled time), shown
// at once or after the argument's delay.
#pragma once

#include <memory>

#include "Internal/Windows/LauncherWindowArgs.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Image;
}  // namespace platform::ui

struct BindingWinWait : ViewBinding {
  explicit BindingWinWait(platform::GameObject* go);
  platform::RectTransform* rtContent = nullptr;
  platform::ui::Image* imageCircle = nullptr;
};

class WinWait : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinWait";

  static void OpenInstance(std::shared_ptr<OpenWindowArgWait> arg = {});
  static void DestroyInstance();

  std::unique_ptr<BindingWinWait> bindings;
  float angle = 0;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& arg) override;
};

}  // namespace crisp
