// A button inside a list item: a click raises FunOnPlayButtonSound, then FunOnBtnClick (by default
// "OnButtonClickItem", which the enclosing list handles), with the button's scene object.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/Button.h"

namespace crisp {

class ViewListItemButton : public ViewTemplate<platform::ui::Button> {
 public:
  std::string FunOnPlayButtonSound = "OnPlayButtonSound";
  std::string FunOnBtnClick = "OnButtonClickItem";
  std::string GetViewName() const override { return "Button"; }

  void EnableEvent() {
    connection_.Connect(RequireSource("ViewListItemButton"), &platform::ui::Button::onClick, [this]() {
      OnEvent(FunOnPlayButtonSound, {platform::Value(gameObject())});
      OnEvent(FunOnBtnClick, {platform::Value(gameObject())});
    });
  }
  void DisableEvent() { connection_.DisconnectAll(); }

 protected:
  void Start() override { EnableEvent(); }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  WidgetConnection connection_;
};

}  // namespace crisp
