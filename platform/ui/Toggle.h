// Toggle: a selectable with an on/off state, flipped by a click or submit; its `graphic` (the
// check mark) shows while on. In a ToggleGroup, turning one on turns the others off, and the last
// one on stays on unless the group allows switching off.
#pragma once

#include "platform/core/WeakRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIEvent.h"

namespace crisp::platform::ui {


class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Toggle() = default;
  ~Toggle() override;
  UIEventBool onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  WeakRef<Graphic> graphic_;
  WeakRef<ToggleGroup> group_;
};

}  // namespace crisp::platform::ui
