#include "platform/render/Texture.h"

#include "platform/core/Contract.h"

namespace crisp::platform {

Texture2D::Texture2D(int width, int height, std::string name) : Texture(std::move(name), width, height) {
  Expect(width > 0 && height > 0, "a texture needs a positive size");
  pixels_.assign(size_t(width) * size_t(height), Color32(0, 0, 0, 255));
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
  mipmaps_ = updateMipmaps;
  if (makeNoLongerReadable) readable_ = false;
  ++version_;
}

}  // namespace crisp::platform
