/*
 * Helpers that tolerate missing widgets, so a window's template may leave out a slider, label or
 * spinner. Progress goes to the bar as a fraction and to the label as a whole percent; the spinner
 * runs as a tick on its own image and holds only weak references.
 */
#include "Internal/Windows/LauncherWidgets.h"

#include <cmath>

#include <fmt/format.h>

#include "Library/Core/TickBehaviour.h"
#include "Library/View/ViewWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace crisp {

std::string PercentText(float value) {
  // In double with a hair of slack: 0.29f is 0.2899999..., which must not show as 28.
  const double percent = std::floor(static_cast<double>(value) * 100.0 + 1e-4);
  // For 0.29f the sum is about 28.9999 + 0.0001, which floors to 29; the cast drops the decimals
  // from the text.
  return fmt::format("{}%", static_cast<long long>(percent));
}

void ShowProgress(platform::ui::Slider* slider, platform::ui::Text* percent, float value) {
  if (slider != nullptr) slider->SetValue(value);
  if (percent != nullptr) percent->SetText(PercentText(value));
}

// A fill that is already set is kept. Otherwise the first path that leads to a RectTransform wins;
// a child without one is passed over.
void ConnectSliderFill(platform::ui::Slider* slider) {
  if (slider == nullptr || slider->fillRect() != nullptr) return;
  for (const char* path : {"Fill Area/Fill", "Fill"}) {
    if (platform::Transform* fill = slider->transform()->Find(path)) {
      if (platform::RectTransform* rect = fill->asRect()) {
        slider->SetFillRect(rect);
        return;
      }
    }
  }
}

void SetActive(platform::GameObject* go, bool active) {
  if (go != nullptr) go->SetActive(active);
}

void StartSpinner(ViewWindow* owner, platform::ui::Image* circle, float* angle) {
  if (circle == nullptr) return;
  // `angle` points into the owner, so the owner must be found alive before it is read; the weak
  // references make the tick harmless once either object is gone.
  TickBehaviour::Get(circle->gameObject(), true)
      ->Loop(0, [ref = platform::WeakRef<ViewWindow>(owner), spun = platform::WeakRef<platform::ui::Image>(circle),
                 angle](const platform::Value&) {
        platform::ui::Image* live = spun.get();
        if (ref.get() == nullptr || live == nullptr) return;
        live->transform()->SetLocalEulerAngles({0, 0, *angle});
        *angle += 360 * platform::Time::unscaledDeltaTime();
      });
}

}  // namespace crisp
