/*
 * List edits and navigation moves all end in MoveNext, which clamps the index and refreshes the
 * text and both buttons. The edits pass a step of 0 to bring the display back in line with the
 * list.
 */
#include "Library/View/Input/Footer.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace crisp {

void Footer::AddOption(const std::string& text) {
  options.push_back(text);
  MoveNext(0, false);
}

void Footer::RemoveOption(const std::string& text) {
  auto found = std::find(options.begin(), options.end(), text);
  // Only the first match goes, and the index keeps its number, not its option: with A, B, C and B
  // selected, removing A selects C.
  if (found != options.end()) options.erase(found);
  MoveNext(0, false);
}

void Footer::RemoveAllOptions() {
  options.clear();
  MoveNext(0, false);
}

void Footer::MoveNext(int32_t dir, bool invoke) {
  const int32_t count = static_cast<int32_t>(options.size());
  // The lower bound is applied last, so an empty list, whose upper bound is -1, still gives 0.
  _value = std::max(std::min(_value + dir, count - 1), 0);
  if (platform::ui::Text* content = TextContent.get()) {
    content->SetText(count > 0 ? options[static_cast<std::size_t>(_value)] : std::string());
  }
  if (platform::ui::Button* last = ButtonLast.get()) last->SetInteractable(_value >= 1 && interactable());
  if (platform::ui::Button* next = ButtonNext.get()) next->SetInteractable(_value < count - 1 && interactable());
  if (invoke) onValueChanged.Invoke(_value);
}

void Footer::OnMove(platform::ui::AxisEventData& e) {
  if (!IsActive() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  const float now = platform::Time::realtimeSinceStartup();
  const bool tooSoon = now - time < 0.2f;
  // Stored before the early return, so a move that comes too soon restarts the 0.2 second wait as
  // well.
  time = now;
  if (tooSoon) return;
  if (e.moveDir == platform::ui::MoveDirection::Right) {
    MoveNext(1, true);
    time = platform::Time::realtimeSinceStartup();
  } else if (e.moveDir == platform::ui::MoveDirection::Left) {
    MoveNext(-1, true);
    time = platform::Time::realtimeSinceStartup();
  }
}

}  // namespace crisp
