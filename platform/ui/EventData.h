// The records handed to event handlers: pointer events (mouse or touch), navigation moves and
// plain events (submit, cancel, select).
#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace crisp::platform {
class Component;
class GameObject;
}  // namespace crisp::platform

namespace crisp::platform::ui {

class EventSystem;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  GraphicRaycaster* module = nullptr;
  int sortingOrder = 0;  // the canvas's render order
  int drawRank = 0;      // the canvas's place in drawing order, higher on top
  int depth = 0;         // position on the canvas, higher on top
  Vector2 screenPosition;
  bool isValid() const { return gameObject != nullptr; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem;
  bool used = false;
  void Use() { used = true; }
  GameObject* selectedObject() const;
};

enum class PointerButton : std::uint8_t { Left, Right, Middle };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  // -1, -2, -3 for the mouse buttons (left, right, middle); a touch's finger id otherwise.
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // Held weakly across frames: a handler may destroy any of them.
  WeakRef<GameObject> pointerEnter;
  WeakRef<GameObject> pointerPress;     // the object that took the press
  WeakRef<GameObject> rawPointerPress;  // what was under the pointer at the press
  WeakRef<GameObject> pointerDrag;
  // The camera of the canvas pressed; null for screen overlay canvases (no camera draws them).
  Component* pressEventCamera = nullptr;
  Component* enterEventCamera = nullptr;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

enum class MoveDirection : std::uint8_t { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace crisp::platform::ui
