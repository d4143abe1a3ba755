// The dynamic glyph atlas: rendered glyphs packed into one 1024 x 1024 texture (white, coverage in
// alpha, so text draws with the same shader and batches as images). Glyphs are rendered on first
// use and kept; when the atlas is full it starts over and every label lays out again (generation
// changes). The GPU texture is made and updated lazily, only for the rows that changed.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/image/Image.h"

struct stbrp_context;
struct stbrp_node;

namespace crisp::platform {
class GpuTexture;
}

namespace crisp::platform::ui {

class FontFace;

struct GlyphKey {
  const FontFace* face;
  std::uint32_t glyph;
  std::uint16_t size;
  std::uint8_t style;  // bit 0 bold, bit 1 italic
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const noexcept {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.face);
    h ^= (static_cast<std::uint64_t>(k.glyph) << 20) ^ (static_cast<std::uint64_t>(k.size) << 4) ^ k.style;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas, y from the top
  int left = 0, top = 0;                    // bearing from the pen
  bool rendered = false;                    // false: an empty glyph (space) or none could be made
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  static GlyphAtlas& Shared();
  GlyphAtlas();
  ~GlyphAtlas();

  // The glyph, rendered and packed on first use.
  const AtlasGlyph& Get(FontFace& face, std::uint32_t glyph, int size, bool bold, bool italic);
  // Changes when the atlas starts over; layouts made before must be made again.
  std::uint32_t generation() const { return generation_; }
  // The GPU texture with every glyph packed so far; null when no graphics device is open.
  const GpuTexture* texture();
  const Image& image() const { return image_; }
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Forgets every glyph (the next Get renders again); tests use it to force a restart.
  void Clear();

 private:
  bool Pack(int width, int height, int& x, int& y);
  Image image_;
  std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs_;
  // A small direct-mapped cache in front of the map (labels repeat the same few glyphs);
  // element references of the map stay valid until Clear.
  struct Recent {
    GlyphKey key{nullptr, 0, 0, 0};
    const AtlasGlyph* glyph = nullptr;
  };
  std::array<Recent, 1024> recent_{};
  std::unique_ptr<stbrp_context> packer_;
  std::vector<stbrp_node> nodes_;
  std::unique_ptr<GpuTexture> texture_;
  int dirtyTop_ = kSize, dirtyBottom_ = 0;  // rows to upload
  std::uint32_t generation_ = 1;
};

}  // namespace crisp::platform::ui
