/*
 * Tracks toggles in registration order and switches the others off when one turns on. Toggles call
 * in from their own setter, while the group writes their state directly or through that setter.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace crisp::platform::ui {

ToggleGroup::~ToggleGroup() {
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Listeners may register or unregister toggles during the loop, so it walks a copy.
  const std::vector<Toggle*> others = toggles_;
  for (Toggle* t : others) {
    if (t == toggle || !t->isOn_) continue;
    // Bypasses Toggle::Set, and with it the last-one-on check.
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_)
    if (t->isOn()) on.push_back(t);
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, or Toggle::Set would refuse to switch off the last one.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) {
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = allowed;
}

}  // namespace crisp::platform::ui
