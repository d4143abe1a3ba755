// TypeTextProComponent: reveals a text on the rich-text label beside it character by character,
// pausing `_defaultSpeed` seconds after each one; "[speed=S]" markers in the text change the pause
// from there on. Supported tags (<b>, <i>, <color=#RRGGBBAA>, <size=N>, <align=...> and their end
// tags) are copied whole, and while one is open the partial text is closed with its end tag, so
// the label never shows broken markup. SkipTypeText shows the final text at once; the completion
// callback runs when the text is complete (also at once for a text with nothing to type).
//
// With `_ctrlAlpha` the whole final text stays laid out from the start: the typed part, then the
// rest in a fully transparent colour. Numbers in markers and size tags use "." as the decimal
// point, whatever the locale. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Text.h"

namespace crisp {

class TypeTextProComponent : public platform::MonoBehaviour {
 public:
  using OnComplete = std::function<void()>;

  float _defaultSpeed = 0.05f;
  bool _ctrlAlpha = false;
  bool _unscale = false;
  platform::WeakRef<platform::ui::Text> label;

  // Starts typing `text`; a `speed` above 0 becomes the new default pause. The first character
  // shows inside the call.
  void SetText(const std::string& text, float speed = 0);
  void SkipTypeText();
  bool IsSkippable() const { return typing_; }
  void SetOnComplete(OnComplete onComplete) { _onCompleteCallback = std::move(onComplete); }

  const std::string& currentText() const { return _currentText; }
  const std::string& finalText() const { return _finalText; }

  // The text without its speed markers.
  static std::string ReplaceSpeed(std::string_view text);

 protected:
  void Awake() override;

 private:
  platform::Routine TypeText(std::string text);
  void Show(std::string_view shown);
  void Complete();

  std::string _currentText;
  std::string _finalText;
  platform::Coroutine _typeTextRoutine;
  bool typing_ = false;
  OnComplete _onCompleteCallback;
  std::string display_;
  uint64_t generation_ = 0;
};

// The same operations on a label, adding the component to its object when there is none.
class TypeTextProComponentUtility {
 public:
  static void TypeText(platform::ui::Text* label, const std::string& text, float speed = 0,
                       TypeTextProComponent::OnComplete onComplete = {});
  static bool IsSkippable(platform::ui::Text* label);
  static void SkipTypeText(platform::ui::Text* label);
};

void RegisterTypeTextTypes();

}  // namespace crisp
