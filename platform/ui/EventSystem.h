// The event system: each frame it turns the frame's input (Input) into UI events. Pointers (the
// mouse buttons and every touch, by finger id) are raycast through all canvases, topmost first
// (canvas drawing order, then position on the canvas); the object hit gets pointer down, up and
// click, and the object that handles dragging gets begin drag, drag and end drag once the pointer
// moved beyond the drag threshold. Scrolls go to the object under the mouse. Arrow keys and the
// gamepad send move events to the selected object; Return submits, Escape cancels.
//
// One event system is current (the last enabled). Main thread only. Handlers may destroy objects,
// select others or disable the event system; delivery stops for objects that are gone.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

class EventSystem : public UIBehaviour {
 public:
  EventSystem();
  ~EventSystem() override;
  static EventSystem* current() { return current_; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the old object and selects the new one (their handlers run inside).
  void SetSelectedGameObject(GameObject* selected);
  bool sendNavigationEvents = true;
  // Pixels a pointer must move from its press before a drag begins.
  int pixelDragThreshold = 10;
  // Seconds within which a second click on the same object counts as a double click.
  float doubleClickTime = 0.3f;

  // Every hit at `screenPoint`, topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
  // Whether the pointer (a finger id; -1 the mouse) was over a UI element at its last update.
  // Asked with a finger id, only that touch counts, never the mouse.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer's state (null when the pointer has not been seen).
  const PointerEventData* pointer(int pointerId) const;

  // Runs one frame of event processing (Update calls it).
  void Process();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }

 private:
  PointerEventData& PointerData(int id);
  // `hit`: the raycast already made at `position` (null: raycast here).
  void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released,
                      const RaycastResult* hit = nullptr);
  void ProcessPress(PointerEventData& data);
  void ProcessRelease(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void UpdateHover(PointerEventData& data, GameObject* hit);
  void ProcessNavigation();

  static inline EventSystem* current_ = nullptr;
  WeakRef<GameObject> selected_;
  std::vector<std::unique_ptr<PointerEventData>> pointers_;
  std::vector<RaycastResult> hits_;
  std::vector<class Canvas*> canvases_;
  bool selecting_ = false;
};

}  // namespace crisp::platform::ui
