// Keys, mouse, touches and navigation directions as seen during one frame.
//
// Feeds (tests through InputFeed below, the desktop window, a host) queue events at any time and
// from any thread; the engine latches them at the start of each frame (Input::BeginFrame), so every
// reader sees the same state for the whole frame. A pointer press and its release queued before
// the same frame are spread over two frames (the release is kept for the next one), so widgets
// see the press; keys pressed and released between two frames are down and up in the same frame.
//
// Reading is main thread only. Touches keep their finger ids; the mouse is not a touch.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace crisp::platform {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin lower-left
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // was released this frame
  static bool anyKeyDown();
  // Text typed this frame (UTF-8), in order.
  static const std::string& inputString();

  static bool mousePresent();
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();

  static int touchCount();
  // 0 <= index < touchCount(); other indices are a caller's bug.
  static Touch GetTouch(int index);

  // The navigation direction of this frame from arrow keys and gamepad, each axis -1, 0 or 1;
  // zero when no direction was newly pressed.
  static Vector2 navigationMove();

  // Latches the queued events into this frame's state (the engine calls it first in each frame).
  static void BeginFrame();
  // Forgets all state and queued events (tests, engine teardown).
  static void Reset();
};

// The injection side: what tests, the desktop window and hosts call.
class InputFeed {
 public:
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void KeyPress(KeyCode key) { KeyDown(key), KeyUp(key); }
  // The device back button: Escape pressed and released.
  static void Back() { KeyPress(KeyCode::Escape); }
  static void Text(std::string_view utf8);
  static void MouseMove(Vector2 position);
  static void MouseButton(int button, bool down);
  static void MouseScroll(Vector2 delta);
  // Mouse move, press and release at one point (the release lands one frame later).
  static void MouseClick(Vector2 position, int button = 0);
  static void TouchBegin(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchEnd(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);
  // Gamepad stick or d-pad direction (-1..1 per axis); a new non-zero direction navigates once.
  static void GamepadDirection(Vector2 direction);
};

}  // namespace crisp::platform
