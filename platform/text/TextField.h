// Plain text components: a scene object's text, without layout or drawing of their own. They stand
// where a text label goes until the UI toolkit's labels draw it: TextField for plain labels,
// RichTextField for labels whose text carries rich-text markup. Main thread only.
#pragma once

#include <string>

#include "platform/core/MonoBehaviour.h"

namespace crisp::platform {

class TextField : public MonoBehaviour {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  std::string text_;  // registered as "text"
};

class RichTextField : public MonoBehaviour {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  std::string text_;  // registered as "text"
};

void RegisterTextTypes();

}  // namespace crisp::platform
