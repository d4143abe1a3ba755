// A button's view: a click raises FunOnPlayButtonSound, then FunOnBtnClick, with the button's
// scene object. Connected before the first frame update, disconnected when the view goes.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/Button.h"

namespace crisp {

class ViewButton : public ViewTemplate<platform::ui::Button> {
 public:
  std::string FunOnPlayButtonSound = "OnPlayButtonSound";
  std::string FunOnBtnClick;
  std::string GetViewName() const override { return "Button"; }

 protected:
  void Start() override {
    connection_.Connect(RequireSource("ViewButton"), &platform::ui::Button::onClick, [this]() { OnClick(); });
  }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  void OnClick() {
    OnEvent(FunOnPlayButtonSound, {platform::Value(gameObject())});
    OnEvent(FunOnBtnClick, {platform::Value(gameObject())});
  }
  WidgetConnection connection_;
};

}  // namespace crisp
