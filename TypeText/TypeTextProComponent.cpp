/*
 * Types a text onto a label from a coroutine and offers the same through static helpers that take
 * the label. SetText stores the marker-free final text, stops a running routine and starts a new
 * one, whose first step runs inside the call. The routine gathers the visible part in
 * _currentText, builds what the label shows in display_, and waits after each character it types.
 * typing_ says whether a text is under way, and generation_ tells a SetText call that a newer one
 * has overtaken it. Both ways to finish, running out of text and skipping, clear the typing state
 * before they run the completion callback.
 */
#include "TypeText/TypeTextProComponent.h"

#include <charconv>
#include <optional>

#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/routine/Waits.h"

namespace crisp {

namespace {

constexpr std::string_view kSpeedMarker = "[speed=";
constexpr std::string_view kValuelessSymbols[] = {"b", "i"};
constexpr std::string_view kClosableSymbols[] = {"b", "i", "size", "color", "align"};

bool StartsAt(std::string_view text, std::size_t at, std::string_view what) {
  // The position is checked first because the unsigned subtraction would wrap for one past the
  // end.
  return at <= text.size() && text.size() - at >= what.size() && text.compare(at, what.size(), what) == 0;
}

// A tag that would swallow a speed marker is no tag: the marker must pause, never show.
bool HoldsNoMarker(std::string_view tag) { return tag.find(kSpeedMarker) == std::string_view::npos; }

// Decimal numbers with "." whatever the process's locale.
std::optional<float> ParseNumber(std::string_view text) {
  float value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes no leading plus sign, so it is stepped over here.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be a number: "24" parses, "24px" and the empty text do not.
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

std::string TypeTextProComponent::ReplaceSpeed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (StartsAt(text, i, kSpeedMarker)) {
      const std::size_t close = text.find(']', i + kSpeedMarker.size());
      // A marker without its bracket drops the rest of the text, just as TypeText jumps to the end
      // there. A closed one leaves only itself out: "a[speed=0.2]b" gives "ab".
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

void TypeTextProComponent::Awake() {
  if (label.get() == nullptr) label = GetComponent<platform::ui::Text>();
}

void TypeTextProComponent::Show(std::string_view shown) {
  if (platform::ui::Text* target = label.get()) target->SetText(std::string(shown));
}

void TypeTextProComponent::SetText(const std::string& text, float speed) {
  // Looks again because the label may still be unset here, for instance when this runs before
  // Awake.
  if (label.get() == nullptr) label = GetComponent<platform::ui::Text>();
  if (speed > 0) _defaultSpeed = speed;
  _finalText = ReplaceSpeed(text);
  Show("");
  if (typing_) StopCoroutine(_typeTextRoutine);
  // Set before the routine starts, since a text with nothing to type reaches Complete inside
  // StartCoroutine and clears it again.
  typing_ = true;
  // Suppose this call takes number 5 and the completion callback starts another text, which takes
  // 6. Back here 6 differs from 5, and the call returns without overwriting the newer routine's
  // handle.
  const uint64_t started = ++generation_;
  platform::Coroutine routine = StartCoroutine(TypeText(text));
  // The first step may have completed the text, and its callback may have started another one.
  if (generation_ != started) return;
  // A text that completed inside the call leaves an empty handle, not one to a finished routine.
  _typeTextRoutine = typing_ ? routine : platform::Coroutine{};
  // Not active: nothing runs the routine, so the text is shown complete at once.
  if (!routine.valid() && typing_) SkipTypeText();
}

// The callback runs even when no text is being typed. The state is cleared before it, so
// IsSkippable already answers false inside the callback.
void TypeTextProComponent::SkipTypeText() {
  if (typing_) StopCoroutine(_typeTextRoutine);
  typing_ = false;
  _typeTextRoutine = {};
  Show(_finalText);
  if (_onCompleteCallback) _onCompleteCallback();
}

void TypeTextProComponent::Complete() {
  // Cleared before the callback, which may call SetText: with typing_ still true, that would try
  // to stop the very routine that is running this.
  typing_ = false;
  _typeTextRoutine = {};
  if (_onCompleteCallback) _onCompleteCallback();
}

// Takes the text by value: the views below point into the coroutine's own copy, which outlives the
// waits, while the caller's string may not.
platform::Routine TypeTextProComponent::TypeText(std::string text) {
  const std::string_view t = text;
  const std::size_t n = t.size();
  _currentText.clear();
  // Markers change only this local pause, so the next text starts from _defaultSpeed again.
  float s = _defaultSpeed;
  bool tagOpen = false;
  std::string_view tagType;
  std::size_t i = 0;
  while (i < n) {
    // 1. A speed marker: changes the pause, shows nothing.
    if (t[i] == '[' && StartsAt(t, i, kSpeedMarker)) {
      const std::size_t valueStart = i + kSpeedMarker.size();
      std::size_t close = t.find(']', valueStart);
      const std::size_t valueEnd = close == std::string_view::npos ? n : close;
      // A value that is not a number gives 0.05 seconds, whatever _defaultSpeed is.
      s = ParseNumber(t.substr(valueStart, valueEnd - valueStart)).value_or(0.05f);
      i = close == std::string_view::npos ? n : close + 1;
      continue;
    }
    // 2. An eight-character bracket block, copied whole.
    if (t[i] == '[' && i + 7 < n && t[i + 7] == ']') {
      _currentText.append(t.substr(i, 8));
      i += 8;
      continue;
    }
    // 3. Tags, each tried where the previous one left off.
    std::size_t at = i;
    bool opened = false;
    // Each symbol is tried once, in order: "<b><i>" is taken in one pass of the outer loop,
    // "<i><b>" needs two.
    for (std::string_view symbol : kValuelessSymbols) {
      const std::string open = "<" + std::string(symbol) + ">";
      if (StartsAt(t, at, open)) {
        _currentText += open;
        tagType = symbol;
        tagOpen = true;
        opened = true;
        at += open.size();
      }
    }
    // The '>' must stand at offset 16: eight characters for "<color=#", eight for the value, 17 in
    // all with the bracket.
    if (StartsAt(t, at, "<color=#") && at + 16 < n && t[at + 16] == '>' && HoldsNoMarker(t.substr(at, 17))) {
      _currentText.append(t.substr(at, 17));
      tagType = "color";
      tagOpen = true;
      opened = true;
      at += 17;
    }
    if (StartsAt(t, at, "<size=")) {
      const std::size_t close = t.find('>', at + 6);
      // Only a plain number makes a size tag; "<size=120%>" is typed as text.
      if (close != std::string_view::npos && ParseNumber(t.substr(at + 6, close - at - 6)) &&
          HoldsNoMarker(t.substr(at, close - at + 1))) {
        _currentText.append(t.substr(at, close - at + 1));
        tagType = "size";
        tagOpen = true;
        opened = true;
        at = close + 1;
      }
    }
    // An alignment tag without its '>' is typed as text.
    if (StartsAt(t, at, "<align=")) {
      const std::size_t close = t.find('>', at + 7);
      if (close != std::string_view::npos && HoldsNoMarker(t.substr(at, close - at + 1))) {
        _currentText.append(t.substr(at, close - at + 1));
        tagType = "align";
        tagOpen = true;
        opened = true;
        at = close + 1;
      }
    }
    bool closed = false;
    for (std::string_view symbol : kClosableSymbols) {
      const std::string end = "</" + std::string(symbol) + ">";
      if (StartsAt(t, at, end)) {
        _currentText += end;
        tagOpen = false;
        closed = true;
        at += end.size();
        break;
      }
    }
    // Tags cost no pause: the loop goes on behind them, and the next pass picks up a marker or
    // another end tag.
    if (opened || closed) {
      i = at;
      continue;
    }
    // 4. A character: shown, then the pause.
    _currentText.push_back(t[i]);
    if (_ctrlAlpha) {
      // Typed part, then the rest of the final text (never the markers) made transparent.
      display_ = _currentText;
      display_ += "<color=#ffffff00>";
      // The length of the typed part serves as an index into the final text, which works because
      // markers enter neither. For "a[speed=1]bc" after the b, the typed part is "ab" and the
      // label gets "ab<color=#ffffff00>c</color>".
      if (_currentText.size() <= _finalText.size()) display_.append(_finalText, _currentText.size());
      display_ += "</color>";
    } else {
      display_ = _currentText;
      // For "<b>Hi</b>" the first step shows "<b>H</b>"; the end tag goes into display_ only, so
      // _currentText can keep growing inside the tag.
      if (tagOpen) {
        display_ += "</";
        display_ += tagType;
        display_ += ">";
      }
    }
    Show(display_);
    ++i;
    // Read after each character, so changing _unscale takes effect in the middle of a text.
    if (_unscale) {
      co_await platform::WaitForSecondsRealtime{s};
    } else {
      co_await platform::WaitForSeconds{s};
    }
  }
  Complete();
}

void TypeTextProComponentUtility::TypeText(platform::ui::Text* label, const std::string& text, float speed,
                                           TypeTextProComponent::OnComplete onComplete) {
  if (label == nullptr) return;
  auto* typer = label->gameObject()->GetOrAddComponent<TypeTextProComponent>();
  typer->label = label;
  // Before SetText: a text with nothing to type completes inside it and must call this callback,
  // not the previous one.
  typer->SetOnComplete(std::move(onComplete));
  typer->SetText(text, speed);
}

bool TypeTextProComponentUtility::IsSkippable(platform::ui::Text* label) {
  if (label == nullptr) return false;
  // Even this question adds a typer to a label that has none; a new one answers false.
  return label->gameObject()->GetOrAddComponent<TypeTextProComponent>()->IsSkippable();
}

void TypeTextProComponentUtility::SkipTypeText(platform::ui::Text* label) {
  if (label == nullptr) return;
  label->gameObject()->GetOrAddComponent<TypeTextProComponent>()->SkipTypeText();
}

void RegisterTypeTextTypes() {
  static bool registered = false;
  // Later calls return here, so the type is registered once per process.
  if (registered) return;
  registered = true;
  platform::RegisterCoreTypes();
  platform::Reflect<TypeTextProComponent>("TypeTextProComponent")
      .Base<platform::MonoBehaviour>()
      .Field<&TypeTextProComponent::_defaultSpeed>("_defaultSpeed")
      .Field<&TypeTextProComponent::_ctrlAlpha>("_ctrlAlpha")
      .Field<&TypeTextProComponent::_unscale>("_unscale")
      .Field<&TypeTextProComponent::label>("label");
}

}  // namespace crisp
