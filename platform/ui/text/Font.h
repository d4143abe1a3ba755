// The font a label names: a primary face and fallback faces tried in order for characters the
// primary lacks (Chinese in a Latin font, say).
//
// Main thread only. Faces are shared between fonts that name the same file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text/FontFace.h"

namespace crisp::platform::ui {

class Font {
 public:
  // The first file is the primary face; null (with the error) when it is missing. A missing
  // fallback is logged and left out.
  static std::shared_ptr<Font> Load(const std::vector<std::string>& fileNames, std::string* error = nullptr);
  // DejaVu Sans with WenQuanYi Micro Hei for CJK; made once. Null when DejaVu Sans is missing.
  static std::shared_ptr<Font> Default(std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }
  // The index of the first face that has the character; 0 when none has (its missing glyph shows).
  int FaceFor(char32_t codepoint) const;

 private:
  std::string name_;
  std::vector<std::shared_ptr<FontFace>> faces_;
  // Face per character of the basic plane, found once (-1: not looked up yet).
  mutable std::vector<std::int8_t> bmpFaces_ = std::vector<std::int8_t>(0x10000, -1);
};

}  // namespace crisp::platform::ui
