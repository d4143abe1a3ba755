// ToggleGroup: at most one of its toggles is on; with allowSwitchOff false, exactly one (once any
// was on).
#pragma once

#include <vector>

#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

class Toggle;

class ToggleGroup : public UIBehaviour {
 public:
  ToggleGroup() = default;
  ~ToggleGroup() override;
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Turns every other toggle off (raising their events), `sendCallback` deciding for all.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // The toggles that are on, in registration order.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace crisp::platform::ui
