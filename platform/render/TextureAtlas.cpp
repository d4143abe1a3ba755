/*
 * Packs several textures into one atlas and returns where each landed, in normalized atlas
 * coordinates. Each distinct texture gets one rectangle, and all of them shrink together until the
 * packer fits them. The pixels are then copied or resampled into a separate buffer, which replaces
 * the atlas contents in one step. The atlas must still be readable, since its pixels are written
 * through SetPixels32.
 */
#include "platform/render/TextureAtlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/app/Application.h"

namespace crisp::platform {
namespace {

// Bilinear sample of a texture's pixels at normalized (u, v), rows bottom to top.
Color32 Sample(const Texture2D& t, float u, float v) {
  // Texel centres lie at half positions, hence the shift: with width 4, u = 0.125 gives x = 0,
  // exactly the first texel.
  const float x = u * float(t.width()) - 0.5f, y = v * float(t.height()) - 0.5f;
  const int x0 = std::clamp(int(std::floor(x)), 0, t.width() - 1),
            y0 = std::clamp(int(std::floor(y)), 0, t.height() - 1);
  const int x1 = std::min(x0 + 1, t.width() - 1), y1 = std::min(y0 + 1, t.height() - 1);
  // Clamping the fractions as well makes positions outside the outer texel centres take the edge
  // colour instead of extrapolating.
  const float fx = std::clamp(x - float(x0), 0.0f, 1.0f), fy = std::clamp(y - float(y0), 0.0f, 1.0f);
  const auto at = [&](int px, int py) { return t.pixels()[size_t(py) * size_t(t.width()) + size_t(px)]; };
  const Color32 a = at(x0, y0), b = at(x1, y0), c = at(x0, y1), d = at(x1, y1);
  const auto mix = [&](std::uint8_t p, std::uint8_t q, std::uint8_t r, std::uint8_t s) {
    const float top = float(p) + (float(q) - float(p)) * fx, bottom = float(r) + (float(s) - float(r)) * fx;
    return std::uint8_t(std::lround(top + (bottom - top) * fy));
  };
  return Color32(mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a));
}

// Places every rectangle or reports that they do not all fit.
bool PackAll(std::vector<stbrp_rect>& rects, int size) {
  stbrp_context context{};
  // One node per unit of width lets stb_rect_pack place rectangles without rounding their widths
  // up.
  std::vector<stbrp_node> nodes(static_cast<size_t>(size));
  stbrp_init_target(&context, size, size, nodes.data(), size);
  return stbrp_pack_rects(&context, rects.data(), int(rects.size())) == 1;
}

}  // namespace

TextureFormat AtlasFormatFor(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::IPhonePlayer: return TextureFormat::PVRTC_RGBA4;
    case RuntimePlatform::Android: return TextureFormat::ETC2_RGBA8;
    default: return TextureFormat::RGBA32;
  }
}

std::unique_ptr<Texture2D> CreateAtlasTexture(int size, std::string name) {
  return std::make_unique<Texture2D>(size, size, AtlasFormatFor(Application::platform()), true, std::move(name));
}

// The result has one entry per input, in input order. Null textures, and ones that found no place,
// keep a default Rect, as does every entry if the atlas is unreadable.
std::vector<Rect> PackTextures(Texture2D& atlas, std::span<const Texture2D* const> textures, int padding) {
  padding = std::max(padding, 0);
  std::vector<Rect> result(textures.size());
  if (!atlas.isReadable()) return result;
  // One place per distinct texture.
  std::vector<const Texture2D*> distinct;
  // Repeated textures share a place: for {A, B, A} the slots are A = 0 and B = 1, and the first
  // and third results are equal.
  std::unordered_map<const Texture2D*, size_t> slotOf;
  for (const Texture2D* t : textures)
    if (t && slotOf.emplace(t, distinct.size()).second) distinct.push_back(t);
  if (distinct.empty()) return result;

  // Packing uses a square of the shorter side, so part of a non-square atlas stays empty.
  const int size = std::min(atlas.width(), atlas.height());
  std::vector<stbrp_rect> rects(distinct.size());
  float scale = 1;
  for (;;) {
    bool smallest = true;
    for (size_t i = 0; i < distinct.size(); ++i) {
      // Sizes are scaled from the originals on each round, so rounding errors do not build up: a
      // width of 100 becomes 90, then 81. No side drops below 1.
      const int w = std::max(1, int(std::lround(float(distinct[i]->width()) * scale)));
      const int h = std::max(1, int(std::lround(float(distinct[i]->height()) * scale)));
      smallest &= w == 1 && h == 1;
      rects[i] = stbrp_rect{};
      rects[i].id = int(i);
      // Padding is added once per axis, so the gap lies to the right of and above the picture.
      rects[i].w = w + padding;
      rects[i].h = h + padding;
    }
    // With everything at 1 x 1 shrinking further cannot help, so the loop ends even if some
    // rectangles found no place; those are skipped below.
    if (PackAll(rects, size) || smallest) break;
    scale *= 0.9f;  // gentle steps: the atlas stays as full as it can
  }

  // Padding and unused space stay transparent black.
  std::vector<Color32> pixels(size_t(atlas.width()) * size_t(atlas.height()), Color32(0, 0, 0, 0));
  std::vector<Rect> placed(distinct.size());
  for (const stbrp_rect& r : rects) {
    if (!r.was_packed) continue;
    const Texture2D& source = *distinct[size_t(r.id)];
    const int w = r.w - padding, h = r.h - padding;
    const bool sameSize = w == source.width() && h == source.height();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // At full size texels are copied exactly. Otherwise the sample is taken at the centre of
        // each target texel.
        const Color32 c = sameSize ? source.pixels()[size_t(y) * size_t(w) + size_t(x)]
                                   : Sample(source, (float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
        pixels[size_t(r.y + y) * size_t(atlas.width()) + size_t(r.x + x)] = c;
      }
    }
    // The rectangle leaves out the padding. In a 256 x 256 atlas, a 64 x 64 picture at (66, 0)
    // gets x = 0.2578125 and width 0.25.
    placed[size_t(r.id)] = Rect(float(r.x) / float(atlas.width()), float(r.y) / float(atlas.height()),
                                float(w) / float(atlas.width()), float(h) / float(atlas.height()));
  }
  atlas.SetPixels32(pixels);
  atlas.Apply(true);
  for (size_t i = 0; i < textures.size(); ++i)
    if (textures[i]) result[i] = placed[slotOf[textures[i]]];
  return result;
}

}  // namespace crisp::platform
