// Button: a selectable that raises onClick when clicked with the left button (or submitted from
// the keyboard) while interactable.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace crisp::platform::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Button() = default;
  UIEventNone onClick;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  void Press();
};

}  // namespace crisp::platform::ui
