// Laying out a label: rich-text runs split by font face (fallbacks for missing characters),
// shaped with HarfBuzz, broken into lines (at spaces, and between CJK characters), aligned in the
// label's rectangle and turned into glyph quads on the shared glyph atlas.
//
// A TextLayout keeps its buffers between builds; reuse one per label (or per thread of work) and
// steady re-layouts allocate nothing beyond what the text itself needs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/text/RichText.h"

struct hb_buffer_t;

namespace crisp::platform::ui {

class Font;
class FontFace;

enum class TextAnchor : std::uint8_t { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

struct TextSettings {
  Font* font = nullptr;
  int fontSize = 14;
  Color32 color{255, 255, 255, 255};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  Rect rect;  // the area to lay out in (the label's local rectangle)
  // Screen pixels per unit (the canvas's scale): glyphs are rendered at size x scale so scaled
  // canvases stay sharp; everything laid out is in units.
  float pixelScale = 1;
};

struct LaidGlyph {
  Vector2 min, max;      // quad in the rectangle's space
  Vector2 uvMin, uvMax;  // on the glyph atlas
  Color32 color;
  int character = 0;     // index into TextLayoutResult::characters
};

struct LaidLine {
  int firstCharacter = 0, characterCount = 0;
  float top = 0, baseline = 0, height = 0, width = 0;
};

struct TextLayoutResult {
  std::u32string characters;  // the visible characters (markup removed)
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidLine> lines;  // the lines shown (after truncation)
  int totalLines = 0;           // before truncation
  Vector2 preferredSize;        // unwrapped width, height of all lines
  std::uint32_t atlasGeneration = 0;
};

class TextLayout {
 public:
  TextLayout();
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  void Build(std::string_view text, const TextSettings& settings, TextLayoutResult& out);

 private:
  struct Shaped {
    FontFace* face;
    std::uint32_t glyph;
    int pixelSize;
    bool bold, italic;
    Color32 color;
    float advance, xOffset, yOffset;
    int character;
    float ascent, descent, lineHeight;  // of the face at this size, in units
    bool space, cjk;                    // break opportunities
  };
  void Shape(std::string_view text, const TextSettings& settings, TextLayoutResult& out);
  void BreakLines(const TextSettings& settings, TextLayoutResult& out, bool wrap);
  void Place(const TextSettings& settings, TextLayoutResult& out);

  hb_buffer_t* buffer_;
  std::vector<TextRun> runs_;
  RichTextScratch parseScratch_;
  std::vector<int> styleOfChar_;
  std::vector<TextStyle> styles_;
  std::vector<Shaped> shaped_;
  struct Line {
    int firstGlyph, glyphCount;  // into shaped_
    float width;
    float ascent, descent, height;
  };
  std::vector<Line> lines_;
};

// Whether a line may break before `c` or after `c` without a space (CJK ideographs, kana, and
// full-width forms).
bool IsBreakableCJK(char32_t c);

}  // namespace crisp::platform::ui
