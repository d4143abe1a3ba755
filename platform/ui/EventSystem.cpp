/*
 * Turns a frame's touches, mouse state and navigation input into handler calls. Process takes the
 * touches, then the three mouse buttons, then scrolling, then navigation for the selected object.
 * Each pointer goes through ProcessPointer, which raycasts unless given a hit, then updates hover
 * and runs the press, drag or release steps. A pointer's record in pointers_ carries press and
 * drag state between frames, so a release can be matched with its press. Handlers may change the
 * selection or destroy objects midway, so objects kept across calls are held weakly and often read
 * again.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"

namespace crisp::platform::ui {

GameObject* BaseEventData::selectedObject() const {
  return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() {
  if (current_ == this) current_ = nullptr;
}

void EventSystem::OnEnable() { current_ = this; }

void EventSystem::OnDisable() {
  // Only the current system clears the slot, so disabling an older one leaves the newer in place.
  // No earlier system takes over.
  if (current_ == this) current_ = nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selecting_) return;  // a select handler selecting again would recurse
  if (selected == selected_.get()) return;
  selecting_ = true;
  BaseEventData data(this);
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  // The deselect handler still sees the old object as selected; the select handler already sees
  // the new one.
  selected_ = selected;
  if (selected) ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
  selecting_ = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  Canvas::SortedForDrawing(canvases_);  // refreshes each canvas's draw rank
  for (Canvas* c : canvases_)
    if (GraphicRaycaster* r = c->responsibleRaycaster()) r->RaycastCanvas(*c, screenPoint, out);
  // (draw rank, depth) is unique per hit, so a plain sort is deterministic (and allocates nothing).
  std::sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    // The canvas decides before the depth: a hit with rank 2 and depth 0 comes ahead of one with
    // rank 1 and depth 9.
    if (a.drawRank != b.drawRank) return a.drawRank > b.drawRank;
    return a.depth > b.depth;
  });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = pointer(pointerId);
  return data && data->pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  for (const auto& p : pointers_)
    if (p->pointerId == pointerId) return p.get();
  return nullptr;
}

PointerEventData& EventSystem::PointerData(int id) {
  for (auto& p : pointers_)
    if (p->pointerId == id) return *p;
  // Records are allocated singly, so references to them stay valid when the vector grows.
  auto data = std::make_unique<PointerEventData>(this);
  data->pointerId = id;
  pointers_.push_back(std::move(data));
  return *pointers_.back();
}

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  // A handler may destroy or disable this system, so both are checked after each pointer before
  // members are used again.
  WeakRef<EventSystem> self(this);
  // Touches first; the mouse is a pointer of its own (ids -1..-3), seen only when present.
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    const bool pressed = t.phase == TouchPhase::Began;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    PointerEventData& data = PointerData(t.fingerId);
    ProcessPointer(data, t.position, pressed, released);
    if (!self.get() || !isActiveAndEnabled()) return;
    // Comes after the release, so up and click handlers run while the finger still counts as
    // hovering.
    if (released) UpdateHover(data, nullptr);  // a lifted finger hovers nothing
  }
  // Lifted fingers are forgotten: hosts may number every touch anew.
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
      std::erase_if(pointers_, [&](const auto& p) { return p->pointerId == t.fingerId; });
  }
  if (Input::mousePresent()) {
    static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
    // One raycast serves the three buttons: they share the position.
    RaycastAll(Input::mousePosition(), hits_);
    const RaycastResult mouseHit = hits_.empty() ? RaycastResult{} : hits_.front();
    for (int b = 0; b < Input::kMouseButtons; ++b) {
      // Buttons 0, 1 and 2 become pointer ids -1, -2 and -3.
      PointerEventData& data = PointerData(-1 - b);
      data.button = kButtons[b];
      ProcessPointer(data, Input::mousePosition(), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), &mouseHit);
      if (!self.get() || !isActiveAndEnabled()) return;
    }
    const Vector2 scroll = Input::mouseScrollDelta();
    PointerEventData& mouse = PointerData(-1);
    if (scroll.x != 0 || scroll.y != 0) {
      // Set just for this delivery and cleared after it, so later events do not carry an old
      // scroll.
      mouse.scrollDelta = scroll;
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(mouse.pointerCurrentRaycast.gameObject,
                                                      [&](IScrollHandler& h) { h.OnScroll(mouse); });
      if (!self.get()) return;
      mouse.scrollDelta = {};
    }
  }
  ProcessNavigation();
}

void EventSystem::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released,
                                 const RaycastResult* hit) {
  // A press starts with no movement; otherwise a new finger would seem to jump from the default
  // position to where it landed.
  data.delta = pressed ? Vector2{} : position - data.position;
  data.position = position;
  if (hit) {
    data.pointerCurrentRaycast = *hit;
  } else {
    RaycastAll(position, hits_);
    data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  }
  // The right and middle buttons (-2 and -3) share the mouse's position, so only -1 and touches
  // send enter and exit.
  if (data.pointerId >= -1) UpdateHover(data, data.pointerCurrentRaycast.gameObject);
  if (pressed) ProcessPress(data);
  // The frame of a release sends no drag, even if the pointer moved in it; the release handles the
  // end of the drag.
  if (!released) ProcessDrag(data);
  if (released) ProcessRelease(data);
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
  GameObject* old = data.pointerEnter.get();
  // Compares the objects hit, not their handlers: moving between two children of one handling
  // parent sends that parent an exit and then an enter.
  if (old == hit) return;
  if (old) ExecuteEvents::ExecuteHierarchy<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  data.pointerEnter = hit;
  if (hit) ExecuteEvents::ExecuteHierarchy<IPointerEnterHandler>(hit, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::ProcessPress(PointerEventData& data) {
  GameObject* hit = data.pointerCurrentRaycast.gameObject;
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pressEventCamera = nullptr;  // screen-space canvases are drawn without a camera
  // Pressing elsewhere than the selection deselects it.
  if (currentSelectedGameObject() && ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != currentSelectedGameObject())
    SetSelectedGameObject(nullptr);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // A component that handles clicks but not presses still becomes the pressed object, or its click
  // could never match on release.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  const double now = Time::unscaledTime();
  if (pressed && pressed == data.pointerPress.get() && now - data.clickTime < doubleClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  // Looked up apart from the pressed object, so a button can take the press while a parent that
  // handles drags takes the drag.
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  data.pointerDrag = drag;
  if (drag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vector2 moved = data.pressPosition - data.position;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares to avoid a root. At threshold 10, a move of (6, 7) gives 85, below 100, and
    // waits; (6, 8) gives 100 and begins the drag.
    if (data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  // A drag cancels the press: the pressed object gets its up now and no click later.
  if (GameObject* press = data.pointerPress.get(); press && press != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // An object that handles both the press and the drag does not come here: it keeps its press
    // and can still be clicked on release.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again because the begin and up handlers above may have destroyed the object.
  if (GameObject* still = data.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data) {
  GameObject* hit = data.pointerCurrentRaycast.gameObject;
  if (GameObject* press = data.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The click goes by what lies under the pointer now, so sliding off a button before letting go
  // gives an up but no click.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (GameObject* press = data.pointerPress.get(); press && press == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  // A press on a draggable object that never began a drag gets no end event.
  if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag = nullptr;
}

void EventSystem::ProcessNavigation() {
  if (!sendNavigationEvents) return;
  GameObject* selected = currentSelectedGameObject();
  if (selected) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    // A selected object that used the frame's keys (an input field being edited) takes them all:
    // no move, submit or cancel from the same keys.
    if (data.used) return;
  }
  // The update handler may have changed the selection, so the move goes to whatever is selected
  // now. The same holds before submit and cancel.
  selected = currentSelectedGameObject();
  if (!selected) return;
  const Vector2 move = Input::navigationMove();
  if (move.x != 0 || move.y != 0) {
    AxisEventData axis(this);
    axis.moveVector = move;
    // The larger axis wins and a tie goes to the horizontal: (0.3, -0.8) is Down, (1, 1) is Right.
    if (std::abs(move.x) >= std::abs(move.y))
      axis.moveDir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else
      axis.moveDir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    ExecuteEvents::Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { h.OnMove(axis); });
  }
  selected = currentSelectedGameObject();
  if (!selected) return;
  BaseEventData data(this);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
    ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
  if (GameObject* still = currentSelectedGameObject(); still && Input::GetKeyDown(KeyCode::Escape))
    ExecuteEvents::Execute<ICancelHandler>(still, [&](ICancelHandler& h) { h.OnCancel(data); });
}

}  // namespace crisp::platform::ui
