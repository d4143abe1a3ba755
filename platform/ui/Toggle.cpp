/*
 * Flips an on/off state, shows it through the mark's alpha and keeps it in step with an optional
 * group. Clicks and submits go through Set, which may refuse to switch off, and otherwise stores
 * the state, informs the group, updates the mark and raises the event. A toggle registers itself
 * with its group only while enabled.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace crisp::platform::ui {

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    // An incoming toggle that is on wins over the one already on.
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  // The group keeps its last toggle on unless it may switch off.
  if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff && g->AnyTogglesOn() && g->ActiveToggles().size() == 1)
    return;
  isOn_ = on;
  // The others switch off first, so their events come before this one's.
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) {
    Color tint = g->crossFadeColor();
    tint.a = isOn_ ? 1.0f : 0.0f;
    g->SetCrossFadeColor(tint);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace crisp::platform::ui
