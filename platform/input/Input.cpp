/*
 * Turns input events queued from any thread into one fixed snapshot per frame. The InputFeed
 * functions build a QueuedEvent and append it under the queue mutex; Input::BeginFrame swaps the
 * queue out, clears the per-frame fields and applies the events in order until Apply refuses one.
 * The refused event and everything behind it go back to the front of the queue for the next frame.
 * The Input getters read the snapshot without locking, so they and BeginFrame belong on one
 * thread.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "platform/core/Contract.h"

namespace crisp::platform {

namespace {

enum class EventKind : std::uint8_t { KeyDown, KeyUp, Text, MouseMove, MouseButton, Scroll, TouchBegin, TouchMove, TouchEnd, TouchCancel, Gamepad };

// Each feed function fills just the fields its kind needs and leaves the rest at their defaults;
// Apply reads no others.
struct QueuedEvent {
  EventKind kind;
  KeyCode key = KeyCode::None;
  int id = 0;  // mouse button or finger id
  bool down = false;
  Vector2 value{};
  std::string text{};
};

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

// queueMutex guards queue alone. held and mouseHeld last across frames, while the down and up
// sets, text, scroll and navigation start empty in each BeginFrame.
struct InputState {
  std::mutex queueMutex;
  std::vector<QueuedEvent> queue;
  std::vector<QueuedEvent> latched;  // reused between frames

  std::bitset<kKeys> held, down, up;
  std::string text{};
  bool mousePresent = false;
  Vector2 mouse;
  std::array<bool, Input::kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 scroll;
  std::vector<Touch> touches;
  Vector2 gamepad;
  Vector2 navigation;
};

InputState& State() {
  static InputState state;
  return state;
}

void Queue(QueuedEvent event) {
  InputState& s = State();
  std::lock_guard lock(s.queueMutex);
  s.queue.push_back(std::move(event));
}

Touch* FindTouch(InputState& s, int fingerId) {
  for (Touch& t : s.touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// Dead zone of half the range: 0.6 gives 1, -0.6 gives -1, and 0.5 itself still gives 0.
float Sign(float v) { return v > 0.5f ? 1.0f : (v < -0.5f ? -1.0f : 0.0f); }
Vector2 Sign2(Vector2 v) { return {Sign(v.x), Sign(v.y)}; }

// Applies one event; false when it must wait for the next frame (the release of a press that
// happened in this same frame).
bool Apply(InputState& s, const QueuedEvent& e) {
  switch (e.kind) {
    case EventKind::KeyDown: {
      const auto k = static_cast<std::size_t>(e.key);
      // A repeated KeyDown of a key already held makes no new down edge.
      if (!s.held[k]) s.down[k] = true;
      s.held[k] = true;
      // The last arrow applied in a frame wins; directions are not summed, so Left then Up gives
      // {0, 1} and not a diagonal.
      switch (e.key) {
        case KeyCode::LeftArrow: s.navigation = {-1, 0}; break;
        case KeyCode::RightArrow: s.navigation = {1, 0}; break;
        case KeyCode::UpArrow: s.navigation = {0, 1}; break;
        case KeyCode::DownArrow: s.navigation = {0, -1}; break;
        default: break;
      }
      return true;
    }
    case EventKind::KeyUp: {
      const auto k = static_cast<std::size_t>(e.key);
      // A release without a known press, such as one arriving after Reset, makes no up edge.
      if (s.held[k]) s.up[k] = true;
      s.held[k] = false;
      return true;
    }
    case EventKind::Text: s.text += e.text; return true;
    case EventKind::MouseMove:
      s.mousePresent = true;
      s.mouse = e.value;
      return true;
    // Down and up of one button never show in the same frame. Two clicks queued together take four
    // frames (press, release, press, release), because each refusal holds back the whole rest of
    // the queue.
    case EventKind::MouseButton: {
      const auto b = static_cast<std::size_t>(e.id);
      s.mousePresent = true;
      if (e.down) {
        if (s.mouseUp[b]) return false;  // released earlier this frame: press next frame
        if (!s.mouseHeld[b]) s.mouseDown[b] = true;
        s.mouseHeld[b] = true;
      } else {
        if (s.mouseDown[b]) return false;  // pressed this frame: release next frame
        if (s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = false;
      }
      return true;
    }
    case EventKind::Scroll: s.scroll = s.scroll + e.value; return true;
    case EventKind::TouchBegin: {
      if (Touch* t = FindTouch(s, e.id)) {
        // An ended touch stays listed until the next BeginFrame erases it, so a finger id reused
        // at once waits instead of overwriting the end.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        t->position = e.value;  // a repeated begin of a live finger is a move
        return true;
      }
      s.touches.push_back({e.id, e.value, {}, TouchPhase::Began});
      return true;
    }
    case EventKind::TouchMove: {
      Touch* t = FindTouch(s, e.id);
      // A move for a finger that never began, or that Reset forgot, is dropped; returning false
      // would block the queue behind it.
      if (!t) return true;
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      // Summed so that several moves in one frame report the whole way: x going 10, 12, 15 gives
      // 5.
      t->deltaPosition = t->deltaPosition + (e.value - t->position);
      t->position = e.value;
      // Began outlasts moves of the same frame, so readers still see the touch start.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    }
    case EventKind::TouchEnd:
    case EventKind::TouchCancel: {
      Touch* t = FindTouch(s, e.id);
      if (!t) return true;
      if (t->phase == TouchPhase::Began) return false;  // let the press be seen first
      if (e.kind == EventKind::TouchEnd) {
        t->deltaPosition = t->deltaPosition + (e.value - t->position);
        t->position = e.value;
        t->phase = TouchPhase::Ended;
      } else {
        t->phase = TouchPhase::Canceled;
      }
      return true;
    }
    case EventKind::Gamepad: {
      const Vector2 direction{Sign(e.value.x), Sign(e.value.y)};
      // Compares rounded directions, so a stick drifting from 0.7 to 0.9 does not navigate again;
      // it has to enter the dead zone or change direction first.
      if ((direction.x != 0 || direction.y != 0) && !(direction == Sign2(s.gamepad))) s.navigation = direction;
      s.gamepad = e.value;
      return true;
    }
  }
  return true;
}

}  // namespace

// The per-frame fields are cleared before events are applied, since Apply looks at mouseDown,
// mouseUp and the touch phases to decide what must wait.
void Input::BeginFrame() {
  InputState& s = State();
  s.down.reset();
  s.up.reset();
  s.text.clear();
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.scroll = {};
  s.navigation = {};
  // Must come before the loop below, which would turn ended touches Stationary and so keep them in
  // the list.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  {
    std::lock_guard lock(s.queueMutex);
    // latched is empty here, so the feeds get back an empty queue with its old capacity, and the
    // lock is held for no more than the swap.
    std::swap(s.latched, s.queue);
  }
  std::size_t applied = 0;
  while (applied < s.latched.size() && Apply(s, s.latched[applied])) ++applied;
  if (applied < s.latched.size()) {
    // Put the rest back in front of anything queued meanwhile.
    std::lock_guard lock(s.queueMutex);
    s.queue.insert(s.queue.begin(), std::make_move_iterator(s.latched.begin() + static_cast<std::ptrdiff_t>(applied)),
                   std::make_move_iterator(s.latched.end()));
  }
  // The applied events are done and the others were moved out; the next swap relies on this vector
  // being empty.
  s.latched.clear();
}

void Input::Reset() {
  InputState& s = State();
  {
    // latched needs no clearing here, as BeginFrame leaves it empty.
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
  }
  s.held.reset();
  s.down.reset();
  s.up.reset();
  s.text.clear();
  s.mousePresent = false;
  s.mouse = {};
  s.mouseHeld.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.scroll = {};
  s.touches.clear();
  s.gamepad = {};
  s.navigation = {};
}

bool Input::GetKey(KeyCode key) { return State().held[static_cast<std::size_t>(key)]; }
bool Input::GetKeyDown(KeyCode key) { return State().down[static_cast<std::size_t>(key)]; }
bool Input::GetKeyUp(KeyCode key) { return State().up[static_cast<std::size_t>(key)]; }
bool Input::anyKeyDown() { return State().down.any(); }
// Refers to the live state: the next BeginFrame or Reset changes the text, so copy it to keep it
// longer.
const std::string& Input::inputString() { return State().text; }
bool Input::mousePresent() { return State().mousePresent; }
Vector2 Input::mousePosition() { return State().mouse; }

static std::size_t ButtonIndex(int button) {
  Expect(button >= 0 && button < Input::kMouseButtons, "mouse button must be 0, 1 or 2");
  return static_cast<std::size_t>(button);
}

bool Input::GetMouseButton(int button) { return State().mouseHeld[ButtonIndex(button)]; }
bool Input::GetMouseButtonDown(int button) { return State().mouseDown[ButtonIndex(button)]; }
bool Input::GetMouseButtonUp(int button) { return State().mouseUp[ButtonIndex(button)]; }
Vector2 Input::mouseScrollDelta() { return State().scroll; }
int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
  Expect(index >= 0 && index < touchCount(), "touch index out of range");
  return State().touches[static_cast<std::size_t>(index)];
}

Vector2 Input::navigationMove() { return State().navigation; }

void InputFeed::KeyDown(KeyCode key) { Queue({.kind = EventKind::KeyDown, .key = key}); }
void InputFeed::KeyUp(KeyCode key) { Queue({.kind = EventKind::KeyUp, .key = key}); }
void InputFeed::Text(std::string_view utf8) { Queue({.kind = EventKind::Text, .text = std::string(utf8)}); }
void InputFeed::MouseMove(Vector2 position) { Queue({.kind = EventKind::MouseMove, .value = position}); }
void InputFeed::MouseButton(int button, bool down) {
  // Called for its range check alone: the button is checked at the feeding call because Apply
  // indexes the button arrays without checking.
  ButtonIndex(button);
  Queue({.kind = EventKind::MouseButton, .id = button, .down = down});
}
void InputFeed::MouseScroll(Vector2 delta) { Queue({.kind = EventKind::Scroll, .value = delta}); }
void InputFeed::MouseClick(Vector2 position, int button) {
  MouseMove(position);
  MouseButton(button, true);
  MouseButton(button, false);
}
void InputFeed::TouchBegin(int fingerId, Vector2 position) { Queue({.kind = EventKind::TouchBegin, .id = fingerId, .value = position}); }
void InputFeed::TouchMove(int fingerId, Vector2 position) { Queue({.kind = EventKind::TouchMove, .id = fingerId, .value = position}); }
void InputFeed::TouchEnd(int fingerId, Vector2 position) { Queue({.kind = EventKind::TouchEnd, .id = fingerId, .value = position}); }
void InputFeed::TouchCancel(int fingerId) { Queue({.kind = EventKind::TouchCancel, .id = fingerId}); }
void InputFeed::GamepadDirection(Vector2 direction) { Queue({.kind = EventKind::Gamepad, .value = direction}); }

}  // namespace crisp::platform
