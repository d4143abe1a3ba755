/*
 * Keeps rendered glyphs in a CPU image and mirrors it to a GPU texture on demand. Get looks in a
 * small recent table, then the map, and only then renders, packs and copies the glyph into the
 * image, widening the range of dirty rows. texture() later uploads that range, so glyphs must be
 * fetched before the texture that is to show them.
 */
#include "platform/ui/text/GlyphAtlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <span>

#include "platform/graphics/GpuTexture.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/FontFace.h"

namespace crisp::platform::ui {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding between neighbours
}

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

GlyphAtlas::GlyphAtlas() : packer_(std::make_unique<stbrp_context>()) {
  image_ = Image::Filled(kSize, kSize, 0xFFFFFF00u);
  // The packer works inside this array, so it must not be resized while the packer is in use. One
  // node per column of width lets stb_rect_pack work at full resolution.
  nodes_.resize(kSize);
  stbrp_init_target(packer_.get(), kSize, kSize, nodes_.data(), kSize);
}

GlyphAtlas::~GlyphAtlas() {
  // The shared atlas outlives the device at exit; its texture then must not touch GL.
  if (!GraphicsDevice::Exists()) (void)texture_.release();
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  // These slots point into the map just emptied, so they have to be reset along with it.
  recent_.fill({});
  std::fill(image_.rgba.begin(), image_.rgba.end(), 0);
  for (std::size_t i = 0; i < image_.rgba.size(); i += 4) image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
  stbrp_init_target(packer_.get(), kSize, kSize, nodes_.data(), kSize);
  dirtyTop_ = 0;
  dirtyBottom_ = kSize;
  ++generation_;
  Text::InvalidateAll();
}

bool GlyphAtlas::Pack(int width, int height, int& x, int& y) {
  stbrp_rect rect{};
  // Padding is added on the right and below only: a 10 x 12 glyph takes 11 x 13, and x, y remain
  // its own corner.
  rect.w = width + kPadding;
  rect.h = height + kPadding;
  if (!stbrp_pack_rects(packer_.get(), &rect, 1) || !rect.was_packed) return false;
  x = rect.x;
  y = rect.y;
  return true;
}

// A later Get may find the atlas full and call Clear, so the returned reference must not be kept
// across calls.
const AtlasGlyph& GlyphAtlas::Get(FontFace& face, std::uint32_t glyph, int size, bool bold, bool italic) {
  const GlyphKey key{&face, glyph, static_cast<std::uint16_t>(size),
                     static_cast<std::uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0))};
  Recent& slot = recent_[GlyphKeyHash()(key) % recent_.size()];
  if (slot.glyph && slot.key == key) return *slot.glyph;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    slot = {key, &it->second};
    return it->second;
  }
  AtlasGlyph entry;
  GlyphBitmap bitmap;
  // A glyph that is blank or fails to render skips packing, yet is stored with rendered false, so
  // it is not tried again before the next Clear.
  if (face.Render(glyph, size, bold, italic, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
    int x = 0, y = 0;
    if (!Pack(bitmap.width, bitmap.height, x, y)) {
      // Full: start over. Labels see the new generation and lay out again.
      Clear();
      // Not fitting even an empty atlas means the glyph is too large for it; it is stored as not
      // rendered, which avoids a restart on each request.
      if (!Pack(bitmap.width, bitmap.height, x, y)) return glyphs_.emplace(key, entry).first->second;
    }
    for (int row = 0; row < bitmap.height; ++row)
      for (int col = 0; col < bitmap.width; ++col)
        image_.Pixel(x + col, y + row)[3] = bitmap.coverage[static_cast<std::size_t>(row * bitmap.width + col)];
    entry = {x, y, bitmap.width, bitmap.height, bitmap.left, bitmap.top, true};
    // One range covers all changes: glyphs in rows 5 to 17 and 40 to 50 lead to an upload of rows
    // 5 to 50.
    dirtyTop_ = std::min(dirtyTop_, y);
    dirtyBottom_ = std::max(dirtyBottom_, y + bitmap.height);
  }
  return glyphs_.emplace(key, entry).first->second;
}

const GpuTexture* GlyphAtlas::texture() {
  if (!GraphicsDevice::Exists()) return nullptr;
  if (!texture_) {
    texture_ = GpuTexture::FromImage("UI/GlyphAtlas", image_);
    // Top at kSize and bottom at 0 stand for nothing dirty, and let the next min and max take over
    // the first glyph's rows as they are.
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
  } else if (dirtyBottom_ > dirtyTop_) {
    const std::size_t rowBytes = static_cast<std::size_t>(kSize) * 4;
    const std::span<const std::uint8_t> rows(image_.rgba.data() + static_cast<std::size_t>(dirtyTop_) * rowBytes,
                                             static_cast<std::size_t>(dirtyBottom_ - dirtyTop_) * rowBytes);
    texture_->Upload(0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, rows);
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
  }
  return texture_.get();
}

}  // namespace crisp::platform::ui
