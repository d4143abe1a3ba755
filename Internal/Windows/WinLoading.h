// The loading window ("UI/Window/WinLoading", opened by MgrLoading.StartLoading): a progress bar
// with its percent and a tip line, following MgrLoading's notifications on channel 0. Progress
// animates on the window's unscaled tick behaviour; "MsgOnStopLoading" shows 100% and closes the
// window two frames later.
#pragma once

#include <memory>

#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Image;
class Slider;
class TextPro;
}  // namespace platform::ui

struct BindingWinLoading : ViewBinding {
  explicit BindingWinLoading(platform::GameObject* go);
  platform::ui::Image* imageBlack = nullptr;
  platform::ui::Image* imageBackground = nullptr;
  platform::RectTransform* rtContent = nullptr;
  platform::ui::Slider* sliderProgress = nullptr;
  platform::ui::TextPro* textTip = nullptr;
  platform::ui::TextPro* textPercent = nullptr;
};

class WinLoading : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinLoading";

  std::unique_ptr<BindingWinLoading> bindings;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& arg) override;
  void PreClose() override;

  void SetProgress(float value);

  void MsgOnStartLoading(NotifyMessage* message);
  void MsgOnSetLoadingTip(NotifyMessage* message);
  void MsgOnSetLoadingProgress(NotifyMessage* message);
  void MsgOnStopLoading(NotifyMessage* message);

 private:
  void Reset();
  float shown() const;
};

}  // namespace crisp
