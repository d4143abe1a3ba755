// The cache repair prompt: a window with one button ("BtnCleanCache") that asks, in the message
// box, whether to repair the game; confirmed, it runs MgrUpgrade.RepairCache() and tells the
// player whether the repair succeeded. It has no path of its own: whoever holds its template
// opens it, so OpenInstance does nothing.
#pragma once

#include <memory>

#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Button;
}  // namespace platform::ui

struct BindingWinFixCache : ViewBinding {
  explicit BindingWinFixCache(platform::GameObject* go);
  platform::ui::Button* buttonCleanCache = nullptr;
};

class WinFixCache : public ViewWindow {
 public:
  static void OpenInstance() {}

  std::unique_ptr<BindingWinFixCache> bindings;

  void PostCreate() override;
  void OnButtonClickCleanCache(platform::GameObject* button);

  // Repairs the cache and shows the outcome (true: it succeeded).
  static bool RepairAndReport();
};

}  // namespace crisp
