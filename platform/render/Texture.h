// Textures as the pipeline sees them. A Texture2D holds CPU pixels until Apply uploads them (the
// device uploads on first use after each Apply); a RenderTexture is a target the device allocates.
// Main thread only; textures are assets owned by whoever made them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/image/Image.h"
#include "platform/math/Color.h"
#include "platform/render/RenderTypes.h"

namespace crisp::platform {

// How a texture is meant to be stored on the device. The CPU copy is 32-bit RGBA whatever the
// format; the compressed formats name what a phone build uploads (and what its size budget is).
enum class TextureFormat : int { RGBA32 = 4, PVRTC_RGBA4 = 33, ETC2_RGBA8 = 47 };

class Texture : public Object {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;

 protected:
  Texture(std::string name, int width, int height) : Object(std::move(name)), width_(width), height_(height) {}
  int width_, height_;
};

class Texture2D : public Texture {
 public:
  // Sizes below 1 are a caller's bug.
  Texture2D(int width, int height, std::string name = "Texture2D");
  // With a declared device format and, when `mipChain`, a full chain of mip levels.
  Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name = "Texture2D");
  // The platform's plain white texture (4 x 4), shared for the process.
  static Texture2D* whiteTexture();
  // A decoded picture (rows top to bottom) as a texture (rows bottom to top, as it is drawn).
  // The image must not be empty.
  Texture2D(const Image& image, std::string name);

  // The pixels as a picture, rows top to bottom.
  Image image() const;

  // Readable textures only; false (nothing changed) once made unreadable or out of range.
  bool SetPixel(int x, int y, Color c);
  bool SetPixels32(const std::vector<Color32>& pixels);
  // Marks the pixels for upload. With makeNoLongerReadable the pixels can no longer be changed
  // (they stay for the device, which uploads them on first use).
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  bool isReadable() const { return readable_; }
  bool hasMipmaps() const { return mipChain_ || mipmaps_; }
  // Levels of the mip chain, the full-size one included (1 without mipmaps).
  int mipmapCount() const;
  TextureFormat format() const { return format_; }
  std::uint32_t version() const { return version_; }
  const std::vector<Color32>& pixels() const { return pixels_; }

 private:
  std::vector<Color32> pixels_;
  bool readable_ = true;
  bool mipmaps_ = false;
  bool mipChain_ = false;
  TextureFormat format_ = TextureFormat::RGBA32;
  std::uint32_t version_ = 0;
};

// A colour (and optionally depth) target owned by the caller, for cameras that draw into a
// texture instead of the device's default target.
class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDescriptor& d, std::string name = "RenderTexture")
      : Texture(std::move(name), d.width, d.height), descriptor_(d) {}
  const RenderTextureDescriptor& descriptor() const { return descriptor_; }

 private:
  RenderTextureDescriptor descriptor_;
};

}  // namespace crisp::platform
