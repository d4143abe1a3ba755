/*
 * Lays out a label in three passes that hand results on through member buffers: Shape parses the
 * text and fills shaped_ with an entry per glyph or newline, BreakLines groups those entries into
 * lines_, and Place turns the lines that fit into atlas quads. Build runs them in that order, and
 * a later pass relies on what the earlier ones left behind. Glyphs are shaped at whole pixel
 * sizes, but their measurements are divided by the pixel scale at once, so widths, heights and
 * positions are in layout units.
 */
#include "platform/ui/text/TextLayout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/text/Font.h"
#include "platform/ui/text/FontFace.h"
#include "platform/ui/text/GlyphAtlas.h"

namespace crisp::platform::ui {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters any face can show: they stay in the face of the text around them, so a space
// inside Chinese text does not split the run.
bool IsNeutral(char32_t c) { return c < 0x80 && !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')); }

}  // namespace

bool IsBreakableCJK(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

TextLayout::TextLayout() : buffer_(hb_buffer_create()) {}

TextLayout::~TextLayout() { hb_buffer_destroy(buffer_); }

void TextLayout::Build(std::string_view text, const TextSettings& settings, TextLayoutResult& out) {
  // The result is emptied before the font check, so a label without a font or faces shows no
  // glyphs or lines instead of those of an earlier build.
  out.glyphs.clear();
  out.lines.clear();
  out.characters.clear();
  out.totalLines = 0;
  out.preferredSize = {};
  shaped_.clear();
  if (!settings.font || settings.font->faces().empty()) return;
  Shape(text, settings, out);
  // The unwrapped size: the widest run between newlines (trailing spaces left out), and the
  // lines' heights; one pass, so only wrapped labels break lines twice.
  const float scale = settings.pixelScale > 0 ? settings.pixelScale : 1.0f;
  const float baseHeight =
      settings.font->faces().front()->Metrics(std::max(1, static_cast<int>(std::lround(static_cast<float>(settings.fontSize) * scale))))
          .lineHeight / scale;
  float widest = 0, run = 0, visible = 0, lineHeight = 0, tallest = 0;
  for (const Shaped& s : shaped_) {
    if (!s.face) {
      widest = std::max(widest, visible);
      tallest += (lineHeight > 0 ? lineHeight : baseHeight) * settings.lineSpacing;
      run = visible = lineHeight = 0;
      continue;
    }
    run += s.advance;
    lineHeight = std::max(lineHeight, s.lineHeight);
    if (!s.space) visible = run;
  }
  widest = std::max(widest, visible);
  // The last line has no newline to close it, so it is added here even when empty: a text of "a"
  // and a newline counts two lines, as in BreakLines.
  tallest += (lineHeight > 0 ? lineHeight : baseHeight) * settings.lineSpacing;
  out.preferredSize = {widest, tallest};
  // Wrapping changes nothing when every line fits already.
  BreakLines(settings, out, settings.horizontalOverflow == HorizontalWrapMode::Wrap && widest > settings.rect.width + 0.01f);
  out.totalLines = static_cast<int>(lines_.size());
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  // Place fetches glyphs from the shared atlas, which can restart partway and leave earlier quads
  // with stale texture coordinates. Place clears its own output and only reads the shaped glyphs,
  // styles and lines, so it can simply run again.
  const std::uint32_t generation = atlas.generation();
  Place(settings, out);
  if (atlas.generation() != generation) Place(settings, out);  // the atlas started over meanwhile
  out.atlasGeneration = atlas.generation();
}

// Cuts the text into segments of one style and one face and shapes each with HarfBuzz.
// styleOfChar_ holds, for each entry of out.characters, the index of its run's style, so the two
// must stay equally long.
void TextLayout::Shape(std::string_view text, const TextSettings& settings, TextLayoutResult& out) {
  ParseRichText(text, settings.richText, runs_, parseScratch_);
  styles_.clear();
  styleOfChar_.clear();
  for (const TextRun& run : runs_) {
    const int style = static_cast<int>(styles_.size());
    styles_.push_back(run.style);
    out.characters += run.text;
    styleOfChar_.insert(styleOfChar_.end(), run.text.size(), style);
  }
  const Font& font = *settings.font;
  const std::u32string& chars = out.characters;
  const int total = static_cast<int>(chars.size());
  int start = 0;
  while (start < total) {
    const char32_t first = chars[static_cast<std::size_t>(start)];
    // Must come before the segment search: a newline is neutral too and would otherwise be shaped
    // as text. Later passes recognise its entry by the null face.
    if (first == U'\n') {
      // Newlines end lines; they are kept as empty glyphs so indices stay in step.
      shaped_.push_back({nullptr, 0, 0, false, false, {}, 0, 0, 0, start, 0, 0, 0, false, false});
      ++start;
      continue;
    }
    const int style = styleOfChar_[static_cast<std::size_t>(start)];
    int face = font.FaceFor(first);
    // Leading neutral characters take the face of what follows them.
    if (IsNeutral(first))
      for (int k = start + 1; k < total && chars[static_cast<std::size_t>(k)] != U'\n'; ++k)
        if (!IsNeutral(chars[static_cast<std::size_t>(k)])) {
          // In "(中" the bracket takes the face chosen for 中, so both can be shaped together. If
          // only neutral characters follow up to the newline, the face found for the first one
          // stays.
          face = font.FaceFor(chars[static_cast<std::size_t>(k)]);
          break;
        }
    int end = start + 1;
    while (end < total) {
      const char32_t c = chars[static_cast<std::size_t>(end)];
      if (c == U'\n' || styleOfChar_[static_cast<std::size_t>(end)] != style) break;
      if (!IsNeutral(c) && font.FaceFor(c) != face) break;
      ++end;
    }
    const TextStyle& st = styles_[static_cast<std::size_t>(style)];
    const int size = st.size > 0 ? st.size : settings.fontSize;
    const float scale = settings.pixelScale > 0 ? settings.pixelScale : 1.0f;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    FontFace* faceRef = font.faces()[static_cast<std::size_t>(face)].get();
    const Color32 color = st.color ? *st.color : settings.color;
    hb_buffer_clear_contents(buffer_);
    // HarfBuzz gets the whole text with the segment as a window, so it can use the neighbouring
    // characters as context, and the cluster values it returns are indices into all of `chars`,
    // not offsets from `start`.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(chars.data()), total,
                        static_cast<unsigned>(start), end - start);
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(faceRef->ShapingFont(pixelSize), buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
    const float boldExtra = st.bold ? FontFace::BoldExtra(pixelSize) : 0.0f;
    // Positions count in 1/64 pixel: an advance of 640 at scale 2 is 10 pixels, or 5 units.
    // boldExtra is in pixels already, so it is divided by the scale alone.
    const float toUnits = 1.0f / (64.0f * scale);
    const FaceMetrics metrics = faceRef->Metrics(pixelSize);
    for (unsigned i = 0; i < count; ++i) {
      const char32_t c = chars[infos[i].cluster];
      shaped_.push_back({faceRef, infos[i].codepoint, pixelSize, st.bold, st.italic, color,
                         static_cast<float>(positions[i].x_advance) * toUnits + boldExtra / scale,
                         static_cast<float>(positions[i].x_offset) * toUnits,
                         static_cast<float>(positions[i].y_offset) * toUnits, static_cast<int>(infos[i].cluster),
                         metrics.ascender / scale, metrics.descender / scale, metrics.lineHeight / scale, IsSpace(c),
                         IsBreakableCJK(c)});
    }
    start = end;
  }
}

// Fills lines greedily: when a glyph passes the limit, the line ends after lastBreak, the latest
// glyph that allows a break (-1 for none), or else just before the glyph itself. Without wrapping,
// only newlines end lines.
void TextLayout::BreakLines(const TextSettings& settings, TextLayoutResult& out, bool wrap) {
  lines_.clear();
  const std::u32string& chars = out.characters;
  const float limit = settings.rect.width;
  const int n = static_cast<int>(shaped_.size());
  auto charAt = [&](int glyph) { return chars[static_cast<std::size_t>(shaped_[static_cast<std::size_t>(glyph)].character)]; };
  auto close = [&](int first, int end) {
    Line line{first, end - first, 0, 0, 0, 0};
    // Trailing spaces and the newline stay in the line's glyph range but not in its width, so
    // centred and right-aligned lines are placed by their visible part.
    int visibleEnd = end;
    while (visibleEnd > first && (IsSpace(charAt(visibleEnd - 1)) || charAt(visibleEnd - 1) == U'\n')) --visibleEnd;
    for (int g = first; g < visibleEnd; ++g) line.width += shaped_[static_cast<std::size_t>(g)].advance;
    lines_.push_back(line);
  };
  int lineStart = 0, lastBreak = -1;
  float x = 0;
  for (int i = 0; i < n; ++i) {
    const Shaped& glyph = shaped_[static_cast<std::size_t>(i)];
    if (!glyph.face) {  // a newline
      close(lineStart, i + 1);
      lineStart = i + 1;
      x = 0;
      lastBreak = -1;
      continue;
    }
    // A CJK glyph also allows a break before it, except at the start of a line, where that would
    // produce an empty line.
    if (glyph.cjk && i > lineStart) lastBreak = i - 1;
    const float advance = glyph.advance;
    // Spaces may hang past the edge, and a line keeps at least one glyph however narrow the
    // rectangle. With "aaa bbb", advances of 10 and limit 50, the second b would reach 60;
    // lastBreak is 3 (the space), so the line closes before glyph 4 and x restarts at 10 for the
    // first b.
    if (wrap && i > lineStart && !glyph.space && x + advance > limit + 0.01f) {
      const int breakAt = lastBreak >= lineStart ? lastBreak + 1 : i;
      close(lineStart, breakAt);
      lineStart = breakAt;
      x = 0;
      for (int g = breakAt; g < i; ++g) x += shaped_[static_cast<std::size_t>(g)].advance;
      lastBreak = -1;
    }
    x += advance;
    if (glyph.space || glyph.cjk) lastBreak = i;
  }
  // Closes the rest, and gives a text that is empty or ends in a newline its empty last line.
  // lines_.empty() is tested before charAt, which would get index -1 when there are no glyphs.
  if (lineStart < n || lines_.empty() || charAt(n - 1) == U'\n') close(lineStart, n);
  // Line heights from the faces and sizes on each line; empty lines use the label's size.
  FontFace& primary = *settings.font->faces().front();
  const float scale = settings.pixelScale > 0 ? settings.pixelScale : 1.0f;
  const float toUnits = 1.0f / scale;
  const int basePixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(settings.fontSize) * scale)));
  const FaceMetrics base = primary.Metrics(basePixels);
  for (Line& line : lines_) {
    line.ascent = 0, line.descent = 0, line.height = 0;
    for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      const Shaped& s = shaped_[static_cast<std::size_t>(g)];
      if (!s.face) continue;
      line.ascent = std::max(line.ascent, s.ascent);
      line.descent = std::max(line.descent, s.descent);
      line.height = std::max(line.height, s.lineHeight);
    }
    if (line.height == 0)
      line.ascent = base.ascender * toUnits, line.descent = base.descender * toUnits, line.height = base.lineHeight * toUnits;
  }
}

void TextLayout::Place(const TextSettings& settings, TextLayoutResult& out) {
  out.glyphs.clear();
  out.lines.clear();
  const Rect& r = settings.rect;
  // Lines that do not fit wholly are cut when truncating.
  std::size_t shown = lines_.size();
  float blockHeight = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const float h = lines_[i].height * settings.lineSpacing;
    // Tests the line's own height without spacing, so space below the last line cannot cut it.
    // With height 40, lines of 18 and spacing 1.2, the second line ends at 21.6 + 18 = 39.6 and is
    // shown; the third would end at 61.2 and is cut.
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && blockHeight + lines_[i].height > r.height + 0.5f) {
      shown = i;
      break;
    }
    blockHeight += h;
  }
  const int anchor = static_cast<int>(settings.alignment);
  // Relies on TextAnchor listing three columns per row: LowerCenter is 7, so row 2, column 1.
  // LineAlign numbers its values like the columns, which lets an align tag replace the column
  // directly below.
  const int row = anchor / 3, column = anchor % 3;
  const float scale = settings.pixelScale > 0 ? settings.pixelScale : 1.0f;
  // Glyph bitmaps land on whole screen pixels, so they stay crisp.
  auto snap = [scale](float v) { return std::round(v * scale) / scale; };
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;
  top = snap(top);
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  const float inv = 1.0f / static_cast<float>(GlyphAtlas::kSize);
  for (std::size_t li = 0; li < shown; ++li) {
    const Line& line = lines_[li];
    int align = column;
    if (line.glyphCount > 0) {
      const int character = shaped_[static_cast<std::size_t>(line.firstGlyph)].character;
      const TextStyle& st = styles_[static_cast<std::size_t>(styleOfChar_[static_cast<std::size_t>(character)])];
      if (st.align) align = static_cast<int>(*st.align);
    }
    float pen = align == 0 ? r.xMin() : align == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
    pen = snap(pen);
    const float baseline = snap(top - line.ascent);
    LaidLine laid;
    laid.top = top;
    laid.baseline = baseline;
    laid.height = line.height;
    laid.width = line.width;
    laid.firstCharacter = line.glyphCount ? shaped_[static_cast<std::size_t>(line.firstGlyph)].character : 0;
    // Starts one before the first character, so a line without glyphs counts 0 characters. The
    // maximum is taken because glyphs need not come in character order, as in right-to-left text.
    int lastCharacter = laid.firstCharacter - 1;
    for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      const Shaped& s = shaped_[static_cast<std::size_t>(g)];
      lastCharacter = std::max(lastCharacter, s.character);
      if (!s.face) continue;
      const AtlasGlyph& a = atlas.Get(*s.face, s.glyph, s.pixelSize, s.bold, s.italic);
      // An entry that is not rendered gives no quad but still moves the pen, so out.glyphs can be
      // shorter than the text; LaidGlyph::character links a quad back to its character.
      if (a.rendered) {
        LaidGlyph glyph;
        const float x0 = snap(pen + s.xOffset) + static_cast<float>(a.left) / scale;
        const float y1 = snap(baseline + s.yOffset) + static_cast<float>(a.top) / scale;
        glyph.min = {x0, y1 - static_cast<float>(a.height) / scale};
        glyph.max = {x0 + static_cast<float>(a.width) / scale, y1};
        // Atlas rows run from the top; texture v from the bottom.
        glyph.uvMin = {static_cast<float>(a.x) * inv, 1.0f - static_cast<float>(a.y + a.height) * inv};
        glyph.uvMax = {static_cast<float>(a.x + a.width) * inv, 1.0f - static_cast<float>(a.y) * inv};
        glyph.color = s.color;
        glyph.character = s.character;
        out.glyphs.push_back(glyph);
      }
      pen += s.advance;
    }
    laid.characterCount = lastCharacter - laid.firstCharacter + 1;
    out.lines.push_back(laid);
    // `top` moves on by the exact line height and only each baseline is snapped, so rounding
    // errors do not add up down the block.
    top -= line.height * settings.lineSpacing;
  }
}

}  // namespace crisp::platform::ui
