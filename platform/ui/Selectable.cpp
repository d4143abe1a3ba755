/*
 * Turns pointer, selection and interactable changes into one visual state and moves the selection
 * between controls. Event handlers set a flag and re-evaluate; the state picks a tint, which goes
 * to the target graphic at once or is faded in by Update. Enabled controls sit in a shared list
 * that directional navigation searches. The selection itself is held by the event system: Select
 * asks for it, and hasSelection_ follows through OnSelect and OnDeselect.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

namespace {
std::vector<Selectable*>& Registry() {
  static std::vector<Selectable*> all;
  return all;
}

Vector3 WorldCentre(const Transform* t) {
  // The transform's position is the pivot, which can lie at an edge; the rectangle's centre makes
  // distances between controls comparable.
  const RectTransform* rt = const_cast<Transform*>(t)->asRect();
  if (!rt) return t->position();
  const Rect r = rt->rect();
  return t->TransformPoint({r.center().x, r.center().y, 0});
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return Registry(); }

Selectable::~Selectable() { std::erase(Registry(), this); }

void Selectable::Awake() {
  if (!targetGraphic_.get()) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Registry().push_back(this);
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  std::erase(Registry(), this);
  // Cleared by hand so that a press or hover from before disabling does not show again on the next
  // enable.
  isPointerDown_ = isPointerInside_ = hasSelection_ = false;
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool value) {
  if (value == interactable_) return;
  // Set before the deselection, so a state evaluated during that call already comes out as
  // Disabled.
  interactable_ = value;
  if (!value) {
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && IsActive(); }

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  EvaluateAndTransition(true);
}

SelectionState Selectable::currentSelectionState() const {
  // The order is the priority: a selected control under the pointer shows Selected, and pressing
  // it shows Pressed.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  // A fade needs Update, which does not run while disabled; an instant change needs no later step.
  if (!isActiveAndEnabled() && !instant) return;
  DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  shown_ = state;
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic_.get();
  if (!g) return;
  Color tint = colors.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  tint = tint * colors.colorMultiplier;
  if (instant || colors.fadeDuration <= 0) {
    g->SetCrossFadeColor(tint);
    // Also cancels a fade in progress, which would otherwise overwrite this tint in the next
    // Update.
    fadeLength_ = 0;
    return;
  }
  // Starting from the colour shown now lets a new state interrupt a running fade without a jump.
  fadeFrom_ = g->crossFadeColor();
  fadeTo_ = tint;
  fadeElapsed_ = 0;
  fadeLength_ = colors.fadeDuration;
}

void Selectable::Update() {
  if (fadeLength_ <= 0) return;
  Graphic* g = targetGraphic_.get();
  if (!g) {
    fadeLength_ = 0;
    return;
  }
  fadeElapsed_ += Time::unscaledDeltaTime();
  // Half way through a 0.1 s fade t is 0.5; the cap keeps a long frame from running past fadeTo_.
  const float t = std::min(1.0f, fadeElapsed_ / fadeLength_);
  g->SetCrossFadeColor(Color::Lerp(fadeFrom_, fadeTo_, t));
  if (t >= 1) fadeLength_ = 0;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
  // Set even when not interactable: the state stays Disabled then, and turns to Pressed if the
  // control becomes interactable while held.
  isPointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

Selectable* Selectable::FindSelectable(Vector2 direction) const {
  const Vector3 from = WorldCentre(transform());
  Selectable* best = nullptr;
  float bestScore = -INFINITY;
  for (Selectable* s : Registry()) {
    if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
    const Vector3 to = WorldCentre(s->transform());
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float along = d.x * direction.x + d.y * direction.y;
    // Drops what lies behind or exactly sideways, and also a control with the same centre, where
    // the score would divide by zero.
    if (along <= 0) continue;
    // Closer and straighter wins: the score favours small distances along the direction.
    const float score = along / (d.x * d.x + d.y * d.y);
    if (score > bestScore) bestScore = score, best = s;
  }
  return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is final: an empty one gives null and starts no search.
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
    return FindSelectable({-1, 0});
  return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
    return FindSelectable({1, 0});
  return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
    return FindSelectable({0, 1});
  return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
    return FindSelectable({0, -1});
  return nullptr;
}

void Selectable::OnMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    case MoveDirection::None: break;
  }
  // The event stays unused when there is no active target.
  if (next && next->IsActive()) {
    e.Use();
    next->Select();
  }
}

}  // namespace crisp::platform::ui
