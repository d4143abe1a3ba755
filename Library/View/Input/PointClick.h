// PointClick: a selectable that raises onDown and onUp with the pointer's screen position, then
// shows the pressed or normal state (faded, not at once). The events come whether or not it is
// interactable.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace crisp {

class PointClick : public platform::ui::Selectable {
 public:
  platform::ui::UIEventVector2 onDown;
  platform::ui::UIEventVector2 onUp;

  void OnPointerDown(platform::ui::PointerEventData& e) override {
    onDown.Invoke(e.position);
    DoStateTransition(platform::ui::SelectionState::Pressed, false);
  }
  void OnPointerUp(platform::ui::PointerEventData& e) override {
    onUp.Invoke(e.position);
    DoStateTransition(platform::ui::SelectionState::Normal, false);
  }
};

}  // namespace crisp
