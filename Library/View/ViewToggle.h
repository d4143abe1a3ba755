// A toggle's view: a change raises FunOnPlayToggleSound, then FunOnToggleValueChange, with the
// toggle's scene object and the new state.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace crisp {

class ViewToggle : public ViewTemplate<platform::ui::Toggle> {
 public:
  std::string FunOnPlayToggleSound = "OnPlayToggleSound";
  std::string FunOnToggleValueChange;
  std::string GetViewName() const override { return "Toggle"; }

 protected:
  void Start() override {
    connection_.Connect(RequireSource("ViewToggle"), &platform::ui::Toggle::onValueChanged,
                        [this](bool on) { OnValueChanged(on); });
  }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  void OnValueChanged(bool on) {
    OnEvent(FunOnPlayToggleSound, {platform::Value(gameObject()), platform::Value(on)});
    OnEvent(FunOnToggleValueChange, {platform::Value(gameObject()), platform::Value(on)});
  }
  WidgetConnection connection_;
};

// A toggle group's view: only wraps the group; FunOnBtnClick is a published name.
class ViewToggleGroup : public ViewTemplate<platform::ui::ToggleGroup> {
 public:
  std::string FunOnBtnClick = "OnBtnClick";
  std::string GetViewName() const override { return "ToggleGroup"; }
};

}  // namespace crisp
