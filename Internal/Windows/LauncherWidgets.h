// Small steps the launcher's windows share.
#pragma once

#include <string>

namespace crisp {

namespace platform::ui {
class Image;
class Slider;
class Text;
}  // namespace platform::ui

namespace platform {
class GameObject;
}  // namespace platform

class ViewWindow;

// floor(value × 100) with "{0}%": 0.999 shows "99%", 1 shows "100%".
std::string PercentText(float value);
// The slider to `value` and the label to its percent (either may be missing from a template).
void ShowProgress(platform::ui::Slider* slider, platform::ui::Text* percent, float value);
// Ties the slider to its fill child ("Fill Area/Fill" or "Fill"), which it stretches to the value.
void ConnectSliderFill(platform::ui::Slider* slider);
void SetActive(platform::GameObject* go, bool active);
// Turns `circle` about the screen's normal once a second (unscaled time) while `owner` lives:
// each frame sets its rotation to `*angle` degrees, then advances `*angle` (a field of `owner`).
void StartSpinner(ViewWindow* owner, platform::ui::Image* circle, float* angle);

}  // namespace crisp
