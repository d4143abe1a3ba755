// One font file's face: FreeType renders its glyphs, HarfBuzz shapes text with it.
//
// Main thread only (the FreeType library is shared). Shaping fonts are made once per pixel size
// and kept for the face's life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct hb_face_t;
struct hb_font_t;

namespace crisp::platform::ui {

struct FaceMetrics {
  float ascender = 0;   // above the baseline, pixels
  float descender = 0;  // below the baseline, pixels (positive)
  float lineHeight = 0;
};

// A rendered glyph: 8-bit coverage, rows top to bottom, placed relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  // bearing: from the pen to the bitmap's left edge and top edge (up)
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  // `fileName` is a file name found through FontFiles, or a path. Null when the file is missing
  // ("font 'X' not found in <dirs>") or does not load, with the reason in `error` and the log.
  static std::shared_ptr<FontFace> Open(const std::string& fileName, std::string* error = nullptr);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool HasGlyph(char32_t codepoint) const;
  // The HarfBuzz font at `pixelSize` (positions in 1/64 pixel).
  hb_font_t* ShapingFont(int pixelSize);
  FaceMetrics Metrics(int pixelSize) const;
  // Bold and italic are synthesised (emboldened outline, slanted by a shear) so every face has
  // them, the CJK fallback included. False when the glyph cannot be rendered.
  bool Render(std::uint32_t glyphIndex, int pixelSize, bool bold, bool italic, GlyphBitmap& out);
  // Extra advance a synthesised bold glyph takes, pixels.
  static float BoldExtra(int pixelSize) { return static_cast<float>(pixelSize) / 24.0f; }

 private:
  FontFace() = default;
  std::string name_;
  std::string path_;
  FT_FaceRec_* face_ = nullptr;
  hb_face_t* hbFace_ = nullptr;
  std::unordered_map<int, hb_font_t*> shapingFonts_;
  int rasterSize_ = 0;
};

}  // namespace crisp::platform::ui
