/*
 * Turns left clicks and submits into onClick, dropping both while the button is inactive or not
 * interactable.
 */
#include "platform/ui/Button.h"

namespace crisp::platform::ui {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace crisp::platform::ui
