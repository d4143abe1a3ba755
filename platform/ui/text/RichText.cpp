/*
 * Decodes UTF-8 label text and splits it into runs of one style each. ParseRichText scans for
 * tags, and ApplyTag changes the current style and keeps a stack of open tags with the style each
 * one replaced. Each tag it accepts ends the run before it, while one it refuses stays in the
 * text. Callers that parse often can pass in the runs and scratch buffers, whose storage is then
 * reused.
 */
#include "platform/ui/text/RichText.h"

#include <charconv>

#include "platform/text/Utf8.h"

namespace crisp::platform::ui {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  // Each code point uses up at least one byte, so the byte count is enough room and the loop does
  // not reallocate.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeCodePoint(s.substr(i), cp);
    // Each byte that starts no well-formed sequence shows as one replacement character.
    out.push_back(length == 0 ? U'\uFFFD' : cp);
    i += length == 0 ? 1 : length;
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::optional<Color32> ParseColor(std::string_view t) {
  // Removes one pair of matching quotes. The length check keeps a lone quote from counting as both
  // ends.
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) t = t.substr(1, t.size() - 2);
  if (!t.empty() && t[0] == '#') {
    t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
    // 255, while "#FF800080" sets alpha to 128.
    std::uint8_t c[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < t.size() / 2; ++i) {
      unsigned v = 0;
      auto [end, ec] = std::from_chars(t.data() + i * 2, t.data() + i * 2 + 2, v, 16);
      // from_chars may stop after one digit, as in "1G", so the end is checked as well as the
      // error.
      if (ec != std::errc() || end != t.data() + i * 2 + 2) return std::nullopt;
      c[i] = static_cast<std::uint8_t>(v);
    }
    return Color32(c[0], c[1], c[2], c[3]);
  }
  struct Named {
    std::string_view name;
    Color32 color;
  };
  static constexpr Named kNames[] = {
      {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},    {"blue", {0, 0, 255, 255}},
      {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"yellow", {255, 255, 0, 255}},
      {"orange", {255, 165, 0, 255}},  {"purple", {160, 32, 240, 255}}, {"grey", {128, 128, 128, 255}},
      {"gray", {128, 128, 128, 255}},  {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}},
      {"clear", {0, 0, 0, 0}}};
  // The comparison is exact, so "Red" is not a colour, and a tag using it stays visible as text.
  for (const Named& n : kNames)
    if (t == n.name) return n.color;
  return std::nullopt;
}

namespace {

enum class TagKind { B, I, Size, Color, Align };

// An open tag: its kind and the style to return to at its end tag.
using OpenTag = std::pair<int, TextStyle>;

// Reads one tag at s[0] == '<'. Applies it to `style` / `stack`; false when it is not a tag we
// know (then it is shown as text).
bool ApplyTag(std::u32string_view tag, TextStyle& style, std::vector<OpenTag>& stack) {
  const std::string body = EncodeUtf8(tag);
  std::string_view b(body);
  if (b.starts_with("/")) {
    b.remove_prefix(1);
    TagKind kind;
    if (b == "b") kind = TagKind::B;
    else if (b == "i") kind = TagKind::I;
    else if (b == "size") kind = TagKind::Size;
    else if (b == "color") kind = TagKind::Color;
    else if (b == "align") kind = TagKind::Align;
    else return false;
    // Close the innermost open tag of that kind.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (it->first != static_cast<int>(kind)) continue;
      // Tags may close out of order. In "<b><size=20>x</b>y</size>" the end of bold restores only
      // the bold flag, so y is plain but still at size 20, and the size entry stays on the stack
      // for its own end tag.
      TextStyle restored = it->second;
      // Tags opened after it keep their own effects: reapply only this kind.
      switch (kind) {
        case TagKind::B: style.bold = restored.bold; break;
        case TagKind::I: style.italic = restored.italic; break;
        case TagKind::Size: style.size = restored.size; break;
        case TagKind::Color: style.color = restored.color; break;
        case TagKind::Align: style.align = restored.align; break;
      }
      // A reverse iterator's base() is one element further on, so stepping once first gives the
      // forward iterator to this very entry.
      stack.erase(std::next(it).base());
      return true;
    }
    return false;
  }
  // The whole style is saved although an end tag takes back only its own field, so one stack
  // serves all kinds.
  const TextStyle before = style;
  if (b == "b") {
    style.bold = true;
    stack.push_back({static_cast<int>(TagKind::B), before});
    return true;
  }
  if (b == "i") {
    style.italic = true;
    stack.push_back({static_cast<int>(TagKind::I), before});
    return true;
  }
  const std::size_t eq = b.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view name = b.substr(0, eq), value = b.substr(eq + 1);
  if (name == "size") {
    int size = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // Takes whole numbers from 1 to 500 only; "20px" leaves characters over and is refused before
    // the style is touched.
    if (ec != std::errc() || end != value.data() + value.size() || size <= 0 || size > 500) return false;
    style.size = size;
    stack.push_back({static_cast<int>(TagKind::Size), before});
    return true;
  }
  if (name == "color") {
    auto c = ParseColor(value);
    if (!c) return false;
    style.color = c;
    stack.push_back({static_cast<int>(TagKind::Color), before});
    return true;
  }
  if (name == "align") {
    if (value == "left") style.align = LineAlign::Left;
    else if (value == "center") style.align = LineAlign::Center;
    else if (value == "right") style.align = LineAlign::Right;
    else return false;
    stack.push_back({static_cast<int>(TagKind::Align), before});
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view utf8, bool richText) {
  std::vector<TextRun> runs;
  RichTextScratch scratch;
  ParseRichText(utf8, richText, runs, scratch);
  return runs;
}

void ParseRichText(std::string_view utf8, bool richText, std::vector<TextRun>& runs, RichTextScratch& scratch) {
  std::u32string& text = scratch.text;
  std::vector<OpenTag>& stack = scratch.openTags;
  DecodeUtf8(utf8, text);
  // Runs are reused in place: their strings keep their storage.
  std::size_t used = 0;
  auto next = [&]() -> TextRun& {
    // Growing the vector can move its runs, so a reference from an earlier call must not be used
    // after this one.
    if (used == runs.size()) runs.emplace_back();
    TextRun& run = runs[used++];
    run.text.clear();
    return run;
  };
  // Plain text gives exactly one run even when empty, whereas empty input in rich mode gives none.
  if (!richText) {
    TextRun& run = next();
    run.text = text;
    run.style = {};
    runs.resize(used);
    return;
  }
  TextStyle style;
  stack.clear();
  TextRun* current = &next();
  auto flush = [&](const TextStyle& s) {
    // An empty run stays current and takes a later style, so "<b><i>x" makes one run and not
    // three.
    if (current->text.empty()) return;
    current->style = s;
    current = &next();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'<') {
      const std::size_t close = text.find(U'>', i + 1);
      // The limit allows at most 62 characters between the brackets, so a stray '<' far from any
      // '>' is not tried as a tag.
      if (close != std::u32string::npos && close - i < 64) {
        // ApplyTag changes `style` at once, but the text gathered so far belongs to the style
        // before the tag, so that copy goes to flush.
        const TextStyle before = style;
        if (ApplyTag(std::u32string_view(text).substr(i + 1, close - i - 1), style, stack)) {
          flush(before);
          // Moves to the '>' and the loop's own step goes past it.
          i = close;
          continue;
        }
      }
    }
    // A refused '<' is added alone and scanning goes on with the next character. In "a < b <b>c"
    // the first try reads " b <b" and fails, yet the real <b> is still found.
    current->text.push_back(text[i]);
  }
  flush(style);
  // The last run handed out is the empty one after the final flush.
  runs.resize(used - 1);
}

}  // namespace crisp::platform::ui
