/*
 * Runs an edit session on a UTF-8 string while counting the caret in code points, so each edit
 * decodes the text, changes it and encodes it again. Selecting, clicking or submitting starts the
 * session; OnUpdateSelected then applies the frame's keys, and Escape, Return on a single line,
 * deselecting or disabling ends it. Text from code and from the keyboard passes the same Accepts
 * filter. Update places the caret graphic from the label's layout, apart from the key handling.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include <cmath>

#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/RichText.h"

namespace crisp::platform::ui {

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

// Control characters are settled first, so a newline in multi-line mode passes whatever the
// content type.
bool InputField::Accepts(char32_t c, const std::u32string& current, int at) const {
  if (c < 0x20 || c == 0x7F) return c == U'\n' && lineType == LineType::MultiLineNewline;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::IntegerNumber:
      // No digit may go in front of the minus sign: with "-5" and the caret at 0, typing 1 would
      // give "1-5".
      if (c >= U'0' && c <= U'9') return !(at == 0 && !current.empty() && current[0] == U'-');
      return c == U'-' && at == 0 && current.find(U'-') == std::u32string::npos;
    case ContentType::DecimalNumber:
      if (c >= U'0' && c <= U'9') return !(at == 0 && !current.empty() && current[0] == U'-');
      if (c == U'-') return at == 0 && current.find(U'-') == std::u32string::npos;
      return c == U'.' && current.find(U'.') == std::u32string::npos;
    case ContentType::Alphanumeric:
      return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  }
  return false;
}

// Filters as if the text were typed into an empty field: for an integer field "1-2a3" becomes
// "123", and with a limit of 2 it becomes "12". Dropped characters do not count towards the limit.
void InputField::Set(const std::string& text, bool notify) {
  const std::u32string typed = DecodeUtf8(text);
  std::u32string kept;
  for (char32_t c : typed) {
    if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
    if (Accepts(c, kept, static_cast<int>(kept.size()))) kept.push_back(c);
  }
  std::string result = EncodeUtf8(kept);
  caret_ = std::min(caret_, static_cast<int>(kept.size()));
  // Equal text raises no event but still refreshes the label, which matters after contentType, a
  // plain field, has changed.
  if (result == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(result);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(DecodeUtf8(text_).size()));
}

// Needs caret_ within the text, since it is the insert position. A whole batch raises one
// onValueChanged, and none when every character is refused.
void InputField::Insert(std::u32string_view typed) {
  std::u32string current = DecodeUtf8(text_);
  bool changed = false;
  for (char32_t c : typed) {
    if (c == U'\r') c = U'\n';
    if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) break;
    if (!Accepts(c, current, caret_)) continue;
    current.insert(current.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  if (!changed) return;
  text_ = EncodeUtf8(current);
  Changed();
}

void InputField::Changed() {
  UpdateLabel();
  onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText(const std::string& text) const {
  if (contentType != ContentType::Password) return text;
  // One star per code point rather than per byte, so positions in the label match caret_.
  return std::string(DecodeUtf8(text).size(), '*');
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent_.get()) label->SetText(DisplayText(text_));
  if (Graphic* ph = placeholder_.get()) ph->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  // Selection and click can both lead here; the second call must not overwrite original_ with
  // half-edited text.
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  original_ = text_;
  caret_ = static_cast<int>(DecodeUtf8(text_).size());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that ends the edit again does not raise it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::EndEdit() { DeactivateInputField(); }

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  // Return while editing a single line confirms; Return on an idle field starts editing.
  if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  EndEdit();
  Selectable::OnDeselect(e);
}

void InputField::OnMove(AxisEventData& e) {
  // Arrows move the caret while editing, not the selection.
  if (focused_) {
    e.Use();
    return;
  }
  Selectable::OnMove(e);
}

void InputField::OnDisable() {
  // Ending the edit clears focused_, which makes UpdateCaret take its hiding path.
  EndEdit();
  UpdateCaret();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  UpdateCaret();
}

void InputField::UpdateCaret() {
  Text* label = textComponent_.get();
  RectTransform* labelRect = label ? label->rectTransform() : nullptr;
  // Visible in the first half of each second: at 3.2 s it shows, at 3.7 s it does not.
  const bool show = focused_ && isActiveAndEnabled() && labelRect &&
                    std::fmod(static_cast<double>(Time::unscaledTime()), 1.0) < 0.5;
  Graphic* caret = caretGraphic_.get();
  if (!show) {
    if (caret && caret->enabled()) caret->SetEnabled(false);
    return;
  }
  // Made when first needed, and again if the weak reference has gone null. With the pivot at the
  // lower left, the position set below is the caret's bottom left corner.
  if (!caret) {
    GameObject* go = GameObject::Create("Caret");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(labelRect, false);
    rt->SetPivot({0, 0});
    auto* image = go->AddComponent<Image>();
    image->SetRaycastTarget(false);
    caretGraphic_ = image;
    caret = image;
  }
  // After the last glyph before the caret on its line, or at the line's start.
  const TextLayoutResult& layout = label->layout();
  const Rect area = labelRect->rect();
  float x = area.xMin(), bottom = area.yMin(), height = static_cast<float>(label->fontSize()) * 1.2f;
  for (const LaidLine& line : layout.lines) {
    // Given one line with first character 0 and count 5 and a next one starting at 6, caret 5
    // stops on the first line and caret 6 at the start of the second.
    if (caret_ < line.firstCharacter) break;
    bottom = line.top - line.height;
    height = line.height;
    x = area.xMin();
    if (layout.lines.size() == 1 || caret_ <= line.firstCharacter + line.characterCount) {
      for (const LaidGlyph& g : layout.glyphs)
        if (g.character >= line.firstCharacter && g.character < caret_) x = std::max(x, g.max.x);
      if (caret_ <= line.firstCharacter + line.characterCount) break;
    }
  }
  // Without lines x stays at the left edge and the default height is centred; a font size of 20
  // gives 24.
  if (layout.lines.empty()) bottom = area.center().y - height * 0.5f;
  RectTransform* rt = caret->rectTransform();
  // Anchored at the label's pivot, so positions are in the label's own space.
  const Vector2 pivot = labelRect->pivot();
  if (rt->anchorMin() != pivot) rt->SetAnchorMin(pivot);
  if (rt->anchorMax() != pivot) rt->SetAnchorMax(pivot);
  if (rt->sizeDelta() != Vector2{1.5f, height}) rt->SetSizeDelta({1.5f, height});
  if (rt->anchoredPosition() != Vector2{x, bottom}) rt->SetAnchoredPosition({x, bottom});
  if (!(caret->color() == label->color())) caret->SetColor(label->color());
  if (!caret->enabled()) caret->SetEnabled(true);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  e.Use();
  const int length = static_cast<int>(DecodeUtf8(text_).size());
  if (Input::GetKeyDown(KeyCode::Escape)) {
    // Cancel: the text from before the edit comes back.
    if (text_ != original_) {
      // Restored before EndEdit, so onEndEdit carries the old text.
      text_ = original_;
      Changed();
    }
    EndEdit();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
    std::u32string current = DecodeUtf8(text_);
    current.erase(static_cast<std::size_t>(caret_ - 1), 1);
    --caret_;
    text_ = EncodeUtf8(current);
    Changed();
  }
  if (Input::GetKeyDown(KeyCode::Delete) && caret_ < length) {
    std::u32string current = DecodeUtf8(text_);
    current.erase(static_cast<std::size_t>(caret_), 1);
    text_ = EncodeUtf8(current);
    Changed();
  }
  if (Input::GetKeyDown(KeyCode::LeftArrow)) caret_ = std::max(0, caret_ - 1);
  if (Input::GetKeyDown(KeyCode::RightArrow)) caret_ = std::min(static_cast<int>(DecodeUtf8(text_).size()), caret_ + 1);
  if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (Input::GetKeyDown(KeyCode::End)) caret_ = static_cast<int>(DecodeUtf8(text_).size());
  if (!Input::inputString().empty()) Insert(DecodeUtf8(Input::inputString()));
  // Checked after Insert, so characters arriving in the same frame as Return are part of the text
  // given to onEndEdit.
  const bool confirm = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
  if (confirm) {
    if (lineType == LineType::MultiLineNewline)
      Insert(U"\n");
    else
      EndEdit();
  }
}

}  // namespace crisp::platform::ui
