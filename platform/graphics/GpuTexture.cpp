/*
 * Creates GL textures and fills them with pixels. The factories feed one another: encoded bytes
 * are decoded to an Image, the Image is checked and passed on as raw RGBA8, and that last step
 * constructs the texture and uploads the whole picture. Unusable pictures are turned away with a
 * logged message before they reach the constructor's contract checks. GL edits whatever texture is
 * bound, so uploads and sampler changes first bind through the device, which keeps its record of
 * bindings right.
 */
#include "platform/graphics/GpuTexture.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/core/Contract.h"
#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {

// Halves each side, rounding down and stopping at 1, until both are 1. 5 x 3 goes to 2 x 1 and
// then 1 x 1, which makes 3 levels.
int MipLevels(int w, int h) {
  int levels = 1;
  while ((w > 1 || h > 1)) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    ++levels;
  }
  return levels;
}

}  // namespace

GpuTexture::GpuTexture(std::string name, int width, int height, TextureOptions options)
    : name_(std::move(name)), width_(width), height_(height), options_(options) {
  GraphicsDevice::Current().RequireOwnerThread("GpuTexture");
  Expect(width > 0 && height > 0, "a texture needs a positive size");
  const int maxSize = GraphicsDevice::Current().maxTextureSize();
  Expect(width <= maxSize && height <= maxSize, "texture larger than the device supports");
  GL_CHECK(glGenTextures(1, &handle_));
  GraphicsDevice::Current().BindForEditing(handle_);
  const GLenum format = options_.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  // This fixes size, format and level count for good; later uploads replace pixels in the storage
  // but cannot resize it.
  GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, options_.mipmaps ? MipLevels(width, height) : 1, format, width, height));
  ApplySampler();
}

GpuTexture::~GpuTexture() {
  // Once the device is closed its context is gone, and the texture with it, so there is nothing
  // left to delete.
  if (handle_ && GraphicsDevice::Exists()) {
    GraphicsDevice::Current().ForgetTexture(handle_);
    glDeleteTextures(1, &handle_);
  }
}

std::unique_ptr<GpuTexture> GpuTexture::FromImage(std::string name, const Image& image, TextureOptions options,
                                                  std::string* error) {
  const int maxSize = GraphicsDevice::Current().maxTextureSize();
  std::string problem;
  // The first problem found is the one reported. The byte count is worked out in size_t because it
  // can exceed an int.
  if (image.Empty())
    problem = "is empty";
  else if (image.width > maxSize || image.height > maxSize)
    problem = fmt::format("is {}x{}, larger than the device's {}x{}", image.width, image.height, maxSize, maxSize);
  else if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    problem = "has a pixel buffer that does not match its size";
  if (!problem.empty()) {
    std::string message = fmt::format("texture '{}' {}", name, problem);
    Debug::LogError(message);
    if (error) *error = std::move(message);
    return nullptr;
  }
  return FromRgba8(std::move(name), image.width, image.height, image.rgba, options);
}

std::unique_ptr<GpuTexture> GpuTexture::FromRgba8(std::string name, int width, int height,
                                                  std::span<const std::uint8_t> rgba, TextureOptions options) {
  auto texture = std::make_unique<GpuTexture>(std::move(name), width, height, options);
  texture->Upload(0, 0, width, height, rgba);
  return texture;
}

std::unique_ptr<GpuTexture> GpuTexture::FromEncoded(std::string name, std::span<const std::uint8_t> bytes,
                                                    TextureOptions options, std::string* error) {
  std::string reason;
  std::optional<Image> image = DecodeImage(bytes, &reason);
  if (!image) {
    std::string message = fmt::format("texture '{}' does not decode: {}", name, reason);
    Debug::LogError(message);
    if (error) *error = std::move(message);
    return nullptr;
  }
  // FromImage logs and reports its own failures, so a null from it is passed straight on.
  return FromImage(std::move(name), *image, options, error);
}

void GpuTexture::Upload(int x, int y, int width, int height, std::span<const std::uint8_t> rgba) {
  GraphicsDevice::Current().RequireOwnerThread("GpuTexture::Upload");
  Expect(x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= width_ && y + height <= height_,
         "texture upload outside the texture");
  Expect(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
         "texture upload needs width * height * 4 bytes");
  // An empty region changes neither the pixels nor the version.
  if (width == 0 || height == 0) return;
  // GL rows run bottom to top, Image rows top to bottom. Rows are flipped here so that texture
  // coordinate (0, 0) is the picture's lower-left corner, as it is for render targets.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  flipped_.resize(rgba.size());
  for (int row = 0; row < height; ++row)
    std::copy_n(rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes,
                flipped_.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes);
  GraphicsDevice::Current().BindForEditing(handle_);
  // Rows lie back to back in flipped_. With an alignment of 8, GL would expect a one-pixel row of
  // 4 bytes to take up 8.
  GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  // Converts y to GL's bottom-up count: in a texture 100 high, a region 20 high at y = 10 starts
  // at 100 - 10 - 20 = 70.
  GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                           flipped_.data()));
  // The upload wrote level 0 alone. The smaller levels are derived from it again, for the whole
  // texture even when the region is small.
  if (options_.mipmaps) GL_CHECK(glGenerateMipmap(GL_TEXTURE_2D));
  ++version_;
}

void GpuTexture::SetFilter(TextureFilter filter) {
  options_.filter = filter;
  GraphicsDevice::Current().BindForEditing(handle_);
  ApplySampler();
}

// Sets parameters on the texture bound to the active unit, so a caller binds its own first.
void GpuTexture::ApplySampler() {
  GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
  switch (options_.filter) {
    case TextureFilter::Point:
      minFilter = options_.mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
      magFilter = GL_NEAREST;
      break;
    case TextureFilter::Bilinear:
      // Magnification has no mip variants, so just the min filter depends on the chain. Without
      // one, Bilinear and Trilinear give the same result.
      minFilter = options_.mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
      break;
    case TextureFilter::Trilinear:
      minFilter = options_.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
      break;
  }
  const GLint wrap = options_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
}

}  // namespace crisp::platform
