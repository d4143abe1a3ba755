// Selectable: base of the widgets a player presses and navigates to (button, toggle, slider,
// dropdown, input field). It tracks pointer inside / pressed and selection, and shows its state
// by tinting its target graphic (normal, highlighted, pressed, selected, disabled), fading over
// `colors.fadeDuration` seconds of real time. Moves from the keyboard or gamepad select the
// nearest selectable in that direction (or the explicit neighbour).
//
// Every handler is virtual so widgets can extend it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/math/Color.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition : std::uint8_t { None, ColorTint };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
  Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable;

struct Navigation {
  enum class Mode : std::uint8_t { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  WeakRef<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  Selectable() = default;
  ~Selectable() override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable, active and enabled.
  virtual bool IsInteractable() const;

  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Navigation navigation;

  SelectionState currentSelectionState() const;
  bool IsPressed() const { return IsActive() && isPointerDown_ && isPointerInside_; }
  bool IsHighlighted() const { return IsActive() && isPointerInside_ && !isPointerDown_; }

  // Makes this the event system's selected object.
  virtual void Select();
  // The selectable a move in `direction` (canvas space) reaches by automatic navigation.
  Selectable* FindSelectable(Vector2 direction) const;
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

  // Every enabled selectable.
  static const std::vector<Selectable*>& allSelectables();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Shows `state` (instant: no fade).
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition(bool instant = false);

 private:
  WeakRef<Graphic> targetGraphic_;
  bool interactable_ = true;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
  SelectionState shown_ = SelectionState::Normal;
  Color fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
  float fadeElapsed_ = 0, fadeLength_ = 0;
};

}  // namespace crisp::platform::ui
