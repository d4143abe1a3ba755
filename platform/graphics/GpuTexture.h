// A texture on the graphics device: 8-bit RGBA, optionally sRGB (sampled as linear values) and
// with a mip chain. Made from a CPU Image, from raw RGBA8 bytes, or from encoded PNG/JPEG bytes.
//
// Texture coordinate (0, 0) is the picture's lower-left corner (as for render targets); upload
// positions count from the top-left like Image rows.
//
// Main thread only (the device's thread). Owned by the caller; destroying it frees the GPU memory.
// The GraphicsDevice must outlive every texture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/math/VectorInt.h"

namespace crisp::platform {

enum class TextureFilter : std::uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrap : std::uint8_t { Clamp, Repeat };

struct TextureOptions {
  bool srgb = false;      // colour data authored in sRGB: the sampler returns linear values
  bool mipmaps = false;   // build and keep a full mip chain
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Clamp;
};

class GpuTexture {
 public:
  // An uninitialised texture of the given size (contents undefined until uploaded); a size
  // outside 1..maxTextureSize is a caller's bug (check outside sizes with FromImage).
  GpuTexture(std::string name, int width, int height, TextureOptions options = {});
  ~GpuTexture();
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;

  // Null (with "texture '<name>' ..." in `error` and the log) when the image is empty or larger
  // than the device supports: pictures come from outside, so their size is not a caller's bug.
  static std::unique_ptr<GpuTexture> FromImage(std::string name, const Image& image, TextureOptions options = {},
                                               std::string* error = nullptr);
  // `rgba` holds width * height * 4 bytes, rows top to bottom; other sizes are a caller's bug.
  static std::unique_ptr<GpuTexture> FromRgba8(std::string name, int width, int height,
                                               std::span<const std::uint8_t> rgba, TextureOptions options = {});
  // Decodes PNG/JPEG bytes; null when they do not decode, with "texture '<name>' does not decode:
  // <reason>" in `error` (and in the log).
  static std::unique_ptr<GpuTexture> FromEncoded(std::string name, std::span<const std::uint8_t> bytes,
                                                 TextureOptions options = {}, std::string* error = nullptr);

  // Replaces a region (x, y from the top-left, like Image); rebuilds mips when the texture has them.
  void Upload(int x, int y, int width, int height, std::span<const std::uint8_t> rgba);
  void Upload(const Image& image) { Upload(0, 0, image.width, image.height, image.rgba); }
  void SetFilter(TextureFilter filter);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vector2Int size() const { return {width_, height_}; }
  const TextureOptions& options() const { return options_; }
  std::uint32_t handle() const { return handle_; }
  // Changes on every upload, so caches keyed by texture contents can tell.
  std::uint32_t version() const { return version_; }

 private:
  void ApplySampler();
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  TextureOptions options_;
  std::uint32_t handle_ = 0;
  std::uint32_t version_ = 0;
  std::vector<std::uint8_t> flipped_;  // reused upload buffer
};

}  // namespace crisp::platform
