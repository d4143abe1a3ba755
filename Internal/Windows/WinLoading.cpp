/*
 * Turns loading notifications into movement of the bar. PostCreate finds the widgets, PostOpen
 * starts listening and zeroes them, and the tip and progress handlers read the current values from
 * MgrLoading, not from the message they get. A reset, a lerp step and the final jump to full all
 * write the bar and the percent text together through SetProgress. Deferred steps hold the window
 * weakly.
 */
#include "Internal/Windows/WinLoading.h"

#include "Internal/Loading/MgrLoading.h"
#include "Internal/Windows/LauncherWidgets.h"
#include "Library/Core/SysNotify.h"
#include "Library/Core/TickBehaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp {

namespace {

// The tick may fire after the window is destroyed; the weak reference then gives null and the step
// is skipped.
template <class Step>
TickAction OnWindow(WinLoading* window, Step step) {
  return [ref = platform::WeakRef<WinLoading>(window), step](const platform::Value&) {
    if (WinLoading* live = ref.get()) step(live);
  };
}

}  // namespace

BindingWinLoading::BindingWinLoading(platform::GameObject* go) : ViewBinding(go) {
  imageBlack = Find<platform::ui::Image>("Mask/Black");
  imageBackground = Find<platform::ui::Image>("Mask/ImageBackground");
  rtContent = Find<platform::RectTransform>("SafeArea/Content");
  sliderProgress = Find<platform::ui::Slider>("SafeArea/Content/Progress");
  textTip = Find<platform::ui::TextPro>("SafeArea/Content/Tip");
  textPercent = Find<platform::ui::TextPro>("SafeArea/Content/Percent");
}

void WinLoading::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinLoading>(gameObject());
  ConnectSliderFill(bindings->sliderProgress);
}

void WinLoading::PostOpen(const OpenWindowArgPtr& arg) {
  ViewWindow::PostOpen(arg);
  Listen(SysNotify::NotifyIdSystem);
  Reset();
}

void WinLoading::PreClose() {
  // Ticks stop before the base class closes the window, so a lerp still under way cannot go on
  // writing to its bar.
  TickBehaviour::Get(gameObject(), true)->StopTick();
  ViewWindow::PreClose();
}

void WinLoading::SetProgress(float value) { ShowProgress(bindings->sliderProgress, bindings->textPercent, value); }

void WinLoading::Reset() {
  if (bindings->sliderProgress != nullptr) bindings->sliderProgress->SetValue(0);
  if (bindings->textTip != nullptr) bindings->textTip->SetText("");
  SetProgress(0);
}

float WinLoading::shown() const {
  return bindings->sliderProgress != nullptr ? bindings->sliderProgress->value() : 0.0f;
}

void WinLoading::MsgOnStartLoading(NotifyMessage*) { Reset(); }

void WinLoading::MsgOnSetLoadingTip(NotifyMessage*) {
  if (bindings->textTip != nullptr) bindings->textTip->SetText(MgrLoading::Instance()->tip);
}

void WinLoading::MsgOnSetLoadingProgress(NotifyMessage*) {
  const MgrLoading* loading = MgrLoading::Instance();
  // The lerp starts from what the bar shows now, not from the last target, so a target that
  // arrives mid-way causes no jump: with 0.3 shown and 0.8 wanted it runs from 0.3 to 0.8.
  TickBehaviour::Get(gameObject(), true)
      ->LerpFloat(shown(), loading->progress, loading->duration,
                  [ref = platform::WeakRef<WinLoading>(this)](const platform::Value&, float value) {
                    if (WinLoading* live = ref.get()) live->SetProgress(value);
                  });
}

void WinLoading::MsgOnStopLoading(NotifyMessage*) {
  TickBehaviour* ticks = TickBehaviour::Get(gameObject(), true);
  // Close is queued, not called here: PreClose stops these same ticks, and the full bar would
  // never be drawn.
  ticks->Sequence(TickFrame::Get(0, OnWindow(this, [](WinLoading* w) { w->SetProgress(1); }), {}),
                  TickFrame::Get(2, OnWindow(this, [](WinLoading* w) { w->Close(); }), {}));
}

}  // namespace crisp
