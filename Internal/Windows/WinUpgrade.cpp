/*
 * Runs the download screen in two phases on one tick behaviour. PostOpen starts a loop that polls
 * the update manager's progress and a coroutine that does the download. Its result reaches
 * CheckUpgradeDone, which stops the loop and, on success, queues the closing animation and the
 * callback. The loop has to end before that sequence starts, because both write the same bar.
 */
#include "Internal/Windows/WinUpgrade.h"

#include "Internal/MgrUpgrade.h"
#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/SysWindow.h"
#include "Library/Core/TickBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp {

BindingWinUpgrade::BindingWinUpgrade(platform::GameObject* go) : ViewBinding(go) {
  imageBlack = Find<platform::ui::Image>("Mask/Black");
  imageBackground = Find<platform::ui::Image>("Mask/ImageBackground");
  sliderProgress = Find<platform::ui::Slider>("Content/Progress");
  textTip = Find<platform::ui::Text>("Content/Tip");
  textProgressValue = Find<platform::ui::Text>("Content/ProgressValue");
}

void WinUpgrade::OpenInstance(std::shared_ptr<WinUpgradeArg> arg) {
  SysWindow::Instance()->OpenWindow(Path, std::move(arg));
}

void WinUpgrade::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinUpgrade>(gameObject());
  ConnectSliderFill(bindings->sliderProgress);
}

void WinUpgrade::PostOpen(const OpenWindowArgPtr& openArg) {
  ViewWindow::PostOpen(openArg);
  FitBackground();
  arg = std::dynamic_pointer_cast<WinUpgradeArg>(openArg);
  if (bindings->textTip != nullptr) bindings->textTip->SetText("");
  SetProgress(0);
  FollowDownload();
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  // The coroutine belongs to the manager, not to this window, so the result may arrive after the
  // window is destroyed; the weak reference then drops it.
  upgrade->StartCoroutine(upgrade->DownloadFileListInternal([ref = platform::WeakRef<WinUpgrade>(this)](bool ok) {
    if (WinUpgrade* live = ref.get()) live->CheckUpgradeDone(ok);
  }));
}

void WinUpgrade::PreClose() {
  // The polling loop has no end of its own, so closing the window has to stop it.
  TickBehaviour::Get(gameObject(), false)->StopTick();
  ViewWindow::PreClose();
}

// Sizes the background to cover the screen with its proportions kept, letting it overhang on one
// axis. The rectangle of the black mask image is taken as the screen's size.
void WinUpgrade::FitBackground() {
  platform::ui::Image* black = bindings->imageBlack;
  platform::ui::Image* background = bindings->imageBackground;
  if (black == nullptr || background == nullptr) return;
  // Lays the window out for the screen first: it may open before its first frame is drawn.
  if (auto* canvas = gameObject()->GetComponent<platform::ui::Canvas>()) canvas->Refresh();
  const platform::Rect screen = black->transform()->asRect()->rect();
  platform::RectTransform* rect = background->transform()->asRect();
  // Without a sprite, the image's present rectangle supplies the proportions.
  platform::Rect sprite = background->sprite() ? background->sprite()->rect : rect->rect();
  // Empty sizes would lead to a division by zero below; the background then keeps the layout it
  // has.
  if (screen.width <= 0 || screen.height <= 0 || sprite.width <= 0 || sprite.height <= 0) return;
  platform::Vector2 size;
  // A screen relatively taller than the picture is matched by height, any other by width. For a
  // 1080 by 2400 screen and a 1080 by 1920 picture, 2.22 > 1.78, so the height becomes 2400 and
  // the width 2400 / 1920 * 1080 = 1350, which overhangs by 135 on each side.
  if (screen.height / screen.width > sprite.height / sprite.width) {
    size = {screen.height / sprite.height * sprite.width, screen.height};
  } else {
    size = {screen.width, screen.width / sprite.width * sprite.height};
  }
  // With both anchors on one point the size delta is the size itself; with stretched anchors it
  // would be added to the parent's.
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetSizeDelta(size);
}

// The bar follows the bytes while the download runs (the tip stays empty until it completes).
void WinUpgrade::FollowDownload() {
  TickBehaviour::Get(gameObject(), false)
      ->Loop(0.1f, [ref = platform::WeakRef<WinUpgrade>(this)](const platform::Value&) {
        WinUpgrade* live = ref.get();
        MgrUpgrade* upgrade = MgrUpgrade::Existing();
        // While the total is still 0, or the manager is gone, the bar stays where it is.
        if (live != nullptr && upgrade != nullptr && upgrade->total() > 0) live->SetProgress(upgrade->progress());
      });
}

void WinUpgrade::CheckUpgradeDone(bool ok) {
  TickBehaviour* ticks = TickBehaviour::Get(gameObject(), false);
  // The loop stops on failure too, so the bar rests at the last value it was given and nothing
  // more is queued.
  ticks->StopTick();
  if (!ok) return;
  if (bindings->textTip != nullptr) bindings->textTip->SetText("Download Complete");
  // The last poll may lag behind the finished download, so the bar runs on from what it shows:
  // from 0.9 it covers the missing 0.1 in half a second.
  const float from = bindings->sliderProgress != nullptr ? bindings->sliderProgress->value() : 0.0f;
  const platform::Value self = platform::WeakRef<WinUpgrade>(this);
  ticks->Sequence(TickLerpFloat::Get(
                      from, 1, 0.5f,
                      [](const platform::Value& userData, float value) {
                        if (auto* w = std::any_cast<platform::WeakRef<WinUpgrade>>(&userData); w && w->get())
                          w->get()->SetProgress(value);
                      },
                      self),
                  TickDelay::Get(
                      0.5f,
                      [](const platform::Value& userData) {
                        auto* w = std::any_cast<platform::WeakRef<WinUpgrade>>(&userData);
                        if (w == nullptr || w->get() == nullptr) return;
                        // This copy keeps the argument, and the callback inside it, alive during
                        // the call even if the callback closes the window or opens it with a new
                        // argument.
                        std::shared_ptr<WinUpgradeArg> done = w->get()->arg;
                        if (done && done->cb) done->cb();
                      },
                      self));
}

void WinUpgrade::SetProgress(float value) {
  ShowProgress(bindings->sliderProgress, bindings->textProgressValue, value);
}

}  // namespace crisp
