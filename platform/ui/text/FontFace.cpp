/*
 * Opens a scalable font file once and serves it to two libraries: FreeType for metrics and glyph
 * bitmaps, HarfBuzz for shaping. Both work from the same FT_Face, whose pixel size and transform
 * are state that Render changes as it goes. Shaping fonts carry their own scale, so they do not
 * depend on which size was rendered last.
 */
#include "platform/ui/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fmt/format.h>
#include <hb-ft.h>
#include <hb.h>

#include "platform/log/Debug.h"
#include "platform/ui/text/FontFiles.h"

namespace crisp::platform::ui {

namespace {

FT_Library Library() {
  // Started on first use and kept for the rest of the process; a failed start is kept as null,
  // which Open checks before using it.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

std::string JoinDirs() {
  std::string out;
  for (const std::string& d : FontFiles::SearchDirectories()) out += (out.empty() ? "" : ", ") + d;
  return out;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& fileName, std::string* error) {
  auto fail = [&](std::string message) -> std::shared_ptr<FontFace> {
    Debug::LogError(message);
    if (error) *error = std::move(message);
    return nullptr;
  };
  std::optional<std::string> path = FontFiles::Find(fileName);
  if (!path) return fail(fmt::format("font '{}' not found in {}", fileName, JoinDirs()));
  if (!Library()) return fail(fmt::format("font '{}' does not load: FreeType did not start", fileName));
  FT_Face face = nullptr;
  if (FT_Error e = FT_New_Face(Library(), path->c_str(), 0, &face); e != 0)
    return fail(fmt::format("font '{}' does not load from {}: FreeType error {}", fileName, *path, e));
  // Metrics divides by units_per_EM and Render slants and emboldens outlines, and both need a
  // scalable face.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return fail(fmt::format("font '{}' is not a scalable font", fileName));
  }
  std::shared_ptr<FontFace> result(new FontFace());
  result->name_ = fileName;
  result->path_ = *path;
  result->face_ = face;
  // The HarfBuzz face takes its own reference to the FT_Face, so the destructor's hb_face_destroy
  // and FT_Done_Face each give back a separate hold.
  result->hbFace_ = hb_ft_face_create_referenced(face);
  return result;
}

FontFace::~FontFace() {
  for (auto& [size, font] : shapingFonts_) hb_font_destroy(font);
  if (hbFace_) hb_face_destroy(hbFace_);
  if (face_) FT_Done_Face(face_);
}

bool FontFace::HasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(face_, codepoint) != 0; }

hb_font_t* FontFace::ShapingFont(int pixelSize) {
  if (auto it = shapingFonts_.find(pixelSize); it != shapingFonts_.end()) return it->second;
  // HarfBuzz's own OpenType functions: shaping stays independent of FreeType's current size.
  hb_font_t* font = hb_font_create(hbFace_);
  // 64 units per pixel: at size 16 the em is 1024 units, so an advance of 640 means 10 pixels.
  hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
  shapingFonts_.emplace(pixelSize, font);
  return font;
}

FaceMetrics FontFace::Metrics(int pixelSize) const {
  // Converts font units to pixels. With 2048 units per em and size 16 the scale is 1/128, so a
  // descender of -512 comes out as 4, its sign turned to positive.
  const float scale = static_cast<float>(pixelSize) / static_cast<float>(face_->units_per_EM);
  FaceMetrics m;
  m.ascender = static_cast<float>(face_->ascender) * scale;
  m.descender = static_cast<float>(-face_->descender) * scale;
  m.lineHeight = static_cast<float>(face_->height) * scale;
  return m;
}

bool FontFace::Render(std::uint32_t glyphIndex, int pixelSize, bool bold, bool italic, GlyphBitmap& out) {
  if (rasterSize_ != pixelSize) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // Recorded only after FreeType accepted the size, so a failed call is tried again next time.
    rasterSize_ = pixelSize;
  }
  // In 16.16 fixed point 0x3800 is 0.21875, so a point 32 pixels above the baseline moves 7 pixels
  // right. The matrix is set on every call because it stays on the face, and an upright glyph
  // would otherwise inherit the slant of the one before.
  FT_Matrix shear{0x10000, italic ? 0x3800 : 0, 0, 0x10000};  // about 12 degrees
  FT_Set_Transform(face_, &shear, nullptr);
  if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face_->glyph;
  // Outline strength is in 1/64 pixel: size 48 gives a BoldExtra of 2 pixels, passed as 128.
  if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(BoldExtra(pixelSize) * 64));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // Copied pixel by pixel because FreeType's rows are `pitch` bytes apart, which may exceed the
  // width, while `coverage` has no gaps between rows.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[static_cast<std::size_t>(y * out.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
  return true;
}

}  // namespace crisp::platform::ui
