// Rich-text markup: <b>, <i>, <size=n>, <color=#RRGGBB[AA]> (or a colour name), <align=left|
// center|right> and their end tags. Text between tags becomes runs with the style in force.
// A tag that is not one of these, or is malformed, stays in the text as written; an end tag
// without its start is shown as written too. Alignment applies to the lines that start inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Color.h"

namespace crisp::platform::ui {

enum class LineAlign : std::uint8_t { Left, Center, Right };

struct TextStyle {
  bool bold = false;
  bool italic = false;
  int size = 0;                   // 0: the label's size
  std::optional<Color32> color;   // none: the label's colour
  std::optional<LineAlign> align; // none: the label's alignment
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::u32string text;
  TextStyle style;
};

// Splits UTF-8 text into runs; invalid UTF-8 bytes become U+FFFD.
std::vector<TextRun> ParseRichText(std::string_view utf8, bool richText);
// Buffers a parse reuses; one per caller (a layout keeps one).
struct RichTextScratch {
  std::u32string text;
  std::vector<std::pair<int, TextStyle>> openTags;  // tag kind, style before it
};
// The same into `out`, reusing its storage and `scratch` (for layouts run every frame).
void ParseRichText(std::string_view utf8, bool richText, std::vector<TextRun>& out, RichTextScratch& scratch);
// Decodes UTF-8 (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view utf8);
void DecodeUtf8(std::string_view utf8, std::u32string& out);
std::string EncodeUtf8(std::u32string_view text);
// "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black, yellow, orange, purple, grey,
// gray, cyan, magenta, clear); nothing when it is none of these.
std::optional<Color32> ParseColor(std::string_view text);

}  // namespace crisp::platform::ui
