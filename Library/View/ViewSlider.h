// A slider's view: a change raises FunOnSliderValueChange with the slider's object and the value.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/Slider.h"

namespace crisp {

class ViewSlider : public ViewTemplate<platform::ui::Slider> {
 public:
  std::string FunOnSliderValueChange;
  std::string GetViewName() const override { return "Slider"; }

 protected:
  void Start() override {
    connection_.Connect(RequireSource("ViewSlider"), &platform::ui::Slider::onValueChanged, [this](float value) {
      OnEvent(FunOnSliderValueChange, {platform::Value(gameObject()), platform::Value(value)});
    });
  }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  WidgetConnection connection_;
};

}  // namespace crisp
