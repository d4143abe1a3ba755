// Footer: an option pager. `value` indexes `options`; MoveNext steps it (clamped), shows the option
// on TextContent and enables the previous and next buttons where a step is possible. Buttons
// (FooterControl) and navigation moves raise onValueChanged, even when the step is clamped to no
// change; setting `value` and editing the options never do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace crisp {

using FooterEvent = platform::ui::UIEventInt;

class Footer : public platform::ui::Selectable {
 public:
  FooterEvent onValueChanged;
  std::string title;
  std::vector<std::string> options;
  platform::WeakRef<platform::ui::Text> TextTitle;
  platform::WeakRef<platform::ui::Text> TextContent;
  platform::WeakRef<platform::ui::Button> ButtonLast;
  platform::WeakRef<platform::ui::Button> ButtonNext;
  // Real time of the last accepted navigation move.
  float time = 0;

  int32_t value() const { return _value; }
  void SetValue(int32_t v) {
    if (v != _value) MoveNext(v - _value, false);
  }
  void AddOption(const std::string& text);
  void RemoveOption(const std::string& text);
  void RemoveAllOptions();
  void MoveNext(int32_t dir, bool invoke);
  void OnMove(platform::ui::AxisEventData& e) override;

  int32_t _value = 0;
};

// Drives a footer from a pointer click: steps it by `mode` (-1 previous, 1 next).
class FooterControl : public platform::ui::UIBehaviour, public platform::ui::IPointerClickHandler {
 public:
  enum class Mode : int32_t { Last = -1, Next = 1 };
  platform::WeakRef<Footer> page;
  Mode mode = Mode::Last;

  void OnPointerClick(platform::ui::PointerEventData&) override {
    if (Footer* footer = page.get()) footer->MoveNext(static_cast<int32_t>(mode), true);
  }
};

}  // namespace crisp
