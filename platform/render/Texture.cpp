/*
 * Keeps a texture's pixels on the CPU, with rows stored bottom to top, and converts to and from
 * pictures, whose rows run top to bottom. Writes change the pixels alone; Apply then raises the
 * version that marks them as new. Once Apply has made a texture unreadable, the setters refuse and
 * return false, so pixels must be written before that call.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <memory>

#include "platform/core/Contract.h"

namespace crisp::platform {

Texture2D::Texture2D(int width, int height, std::string name) : Texture(std::move(name), width, height) {
  Expect(width > 0 && height > 0, "a texture needs a positive size");
  // Starts as opaque black.
  pixels_.assign(size_t(width) * size_t(height), Color32(0, 0, 0, 255));
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : Texture2D(width, height, std::move(name)) {
  format_ = format;
  mipChain_ = mipChain;
}

Texture2D* Texture2D::whiteTexture() {
  static const std::unique_ptr<Texture2D> white = [] {
    auto t = std::make_unique<Texture2D>(4, 4, "White");
    // The count must be exactly 4 x 4 = 16, or SetPixels32 refuses it.
    t->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
    // Made unreadable so that no user of the shared texture can repaint it through the setters.
    t->Apply(false, true);
    return t;
  }();
  return white.get();
}

int Texture2D::mipmapCount() const {
  if (!hasMipmaps()) return 1;
  int levels = 1;
  // Halves the longer side, rounding down, until it reaches 1. A 5 x 3 texture goes 5, 2, 1 and
  // has 3 levels; 256 x 64 has 9.
  for (int size = std::max(width_, height_); size > 1; size /= 2) ++levels;
  return levels;
}

Texture2D::Texture2D(const Image& image, std::string name) : Texture2D(image.width, image.height, std::move(name)) {
  const std::size_t row = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    // Flips the rows: texture row 0 comes from the picture's last row.
    const std::uint8_t* source = image.Pixel(0, height_ - 1 - y);
    Color32* target = pixels_.data() + static_cast<std::size_t>(y) * row;
    for (std::size_t x = 0; x < row; ++x) target[x] = Color32(source[4 * x], source[4 * x + 1], source[4 * x + 2], source[4 * x + 3]);
  }
  Apply(false);
}

Image Texture2D::image() const {
  Image picture = Image::Filled(width_, height_, 0);
  const std::size_t row = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    const Color32* source = pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::uint8_t* target = picture.Pixel(0, y);
    for (std::size_t x = 0; x < row; ++x) {
      target[4 * x] = source[x].r;
      target[4 * x + 1] = source[x].g;
      target[4 * x + 2] = source[x].b;
      target[4 * x + 3] = source[x].a;
    }
  }
  return picture;
}

bool Texture2D::SetPixel(int x, int y, Color c) {
  if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = Color32::From(c);
  return true;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (!readable_ || pixels.size() != pixels_.size()) return false;
  pixels_ = pixels;
  return true;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  // Replaced by each Apply, whereas a chain declared at construction stays, so hasMipmaps can
  // remain true after Apply(false).
  mipmaps_ = updateMipmaps;
  if (makeNoLongerReadable) readable_ = false;
  // Raised on each call, even if no pixel has changed.
  ++version_;
}

}  // namespace crisp::platform
