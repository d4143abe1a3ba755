// InputField: a selectable that edits a text with the keyboard while focused (selected). Typed
// text (Input::inputString) goes in at the caret, filtered by the content type and cut at the
// character limit; Backspace, Delete, Left, Right, Home and End edit and move the caret. Each
// change raises onValueChanged; confirming (Return on a single line), leaving (deselecting) or
// cancelling (Escape, which brings back the text from before the edit) ends the edit and raises
// onEndEdit. InputFieldPro is the rich-text variant: its label renders markup.
//
// The label (textComponent) shows the text (stars for passwords); the placeholder shows while
// the text is empty. While focused a caret (a thin rectangle in the label's colour, blinking
// every half second of real time) shows where typing goes. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/WeakRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace crisp::platform::ui {


enum class ContentType : std::uint8_t { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
enum class LineType : std::uint8_t { SingleLine, MultiLineNewline };

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IUpdateSelectedHandler {
 public:
  InputField() = default;
  UIEventText onValueChanged;
  UIEventText onEndEdit;

  const std::string& text() const { return text_; }
  // Filtered and cut like typed text; raises onValueChanged when it changes.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);

  int characterLimit = 0;  // 0: none
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;

  bool isFocused() const { return focused_; }
  // In characters (code points) from the start.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

 protected:
  void OnDisable() override;
  void Update() override;
  // What the label shows for `text`.
  virtual std::string DisplayText(const std::string& text) const;

 private:
  void Set(const std::string& text, bool notify);
  void Insert(std::u32string_view typed);
  bool Accepts(char32_t c, const std::u32string& current, int at) const;
  void Changed();
  void UpdateLabel();
  void EndEdit();
  std::string text_;
  std::string original_;  // the text when the edit began
  int caret_ = 0;
  bool focused_ = false;
  WeakRef<Text> textComponent_;
  WeakRef<Graphic> placeholder_;
  WeakRef<Graphic> caretGraphic_;
  void UpdateCaret();
};

class InputFieldPro : public InputField {
 public:
  InputFieldPro() = default;
};

}  // namespace crisp::platform::ui
