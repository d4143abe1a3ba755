/*
 * Shows one picture through a timed sequence of fade in, hold, fade out and close, then passes
 * control on through the argument's callback. PostOpen puts the texture on the logo and queues the
 * steps, and the last step closes the window. The callback is called from PreClose, not from the
 * sequence, so closing the window by another route continues the launch as well.
 */
#include "Internal/Windows/WinSplash.h"

#include "Internal/Windows/LauncherTextures.h"
#include "Library/Core/SysWindow.h"
#include "Library/Core/TickBehaviour.h"
#include "platform/ui/RawImage.h"

namespace crisp {

BindingWinSplash::BindingWinSplash(platform::GameObject* go) : ViewBinding(go) {
  textureLogo = Find<platform::ui::RawImage>("Logo");
}

void WinSplash::OpenInstance(platform::Object* texture, std::function<void(const platform::Value&)> cb,
                             platform::Value userData) {
  OpenInstance(SplashArg::Create(texture, std::move(cb), std::move(userData)), {});
}

void WinSplash::OpenInstance(std::shared_ptr<SplashArg> arg, WindowCallback opened) {
  SysWindow::Instance()->OpenWindow(Path, std::move(arg), std::move(opened));
}

void WinSplash::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinSplash>(gameObject());
}

void WinSplash::PostOpen(const OpenWindowArgPtr& arg) {
  splashArg = std::dynamic_pointer_cast<SplashArg>(arg);
  if (platform::ui::RawImage* logo = bindings->textureLogo) {
    // An argument of another type leaves splashArg null and so gives no texture. The logo is then
    // hidden, but the sequence still runs its 0.3 + 1 + 0.3 = 1.6 s before the window closes.
    const platform::GpuTexture* texture = splashArg ? LauncherTextures::For(splashArg->texture.get()) : nullptr;
    logo->SetTexture(texture);
    if (texture != nullptr) logo->SetNativeSize();
    // Without a picture the logo would be a white rectangle.
    logo->gameObject()->SetActive(texture != nullptr);
  }
  // The logo starts transparent, so it does not flash at its old alpha before the first fade step.
  SetLogoAlpha(0);
  const auto fade = [](const platform::Value& self, float alpha) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the weak
    // reference gives null once the window is destroyed; either way the step is skipped.
    if (auto* window = std::any_cast<platform::WeakRef<WinSplash>>(&self); window != nullptr && window->get())
      window->get()->SetLogoAlpha(alpha);
  };
  const platform::Value self = platform::WeakRef<WinSplash>(this);
  TickBehaviour* ticks = TickBehaviour::Get(gameObject(), false);
  ticks->Sequence(TickLerpFloat::Get(0, 1, 0.3f, fade, self), TickDelay::Get(1, {}, self),
                  TickLerpFloat::Get(1, 0, 0.3f, fade, self),
                  TickDelay::Get(
                      0,
                      [](const platform::Value& userData) {
                        auto* window = std::any_cast<platform::WeakRef<WinSplash>>(&userData);
                        if (window != nullptr && window->get()) window->get()->Close();
                      },
                      self));
}

void WinSplash::PreClose() {
  // Taken first: the callback may open this window again, which replaces the argument.
  std::shared_ptr<SplashArg> arg = std::move(splashArg);
  // The move above left splashArg null, so one opening calls its callback at most once.
  if (arg && arg->cb) arg->cb(arg->userData);
  ViewWindow::PreClose();
}

void WinSplash::SetLogoAlpha(float alpha) {
  if (platform::ui::RawImage* logo = bindings ? bindings->textureLogo : nullptr) {
    // The colour is read back first so that the logo keeps its tint and only the alpha changes.
    platform::Color color = logo->color();
    color.a = alpha;
    logo->SetColor(color);
  }
}

}  // namespace crisp
