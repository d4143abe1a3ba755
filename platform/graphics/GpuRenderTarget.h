// An offscreen render target: an RGBA8 colour texture and, optionally, a 24-bit depth buffer with
// 8 stencil bits. Drawn into through GraphicsDevice::SetRenderTarget; its colour texture can be
// sampled afterwards and its pixels read back into an Image.
//
// Main thread only; the GraphicsDevice must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/GpuTexture.h"
#include "platform/image/Image.h"

namespace crisp::platform {

class GpuRenderTarget {
 public:
  GpuRenderTarget(std::string name, int width, int height, bool withDepth = true,
                  TextureFilter filter = TextureFilter::Bilinear);
  ~GpuRenderTarget();
  GpuRenderTarget(const GpuRenderTarget&) = delete;
  GpuRenderTarget& operator=(const GpuRenderTarget&) = delete;

  const std::string& name() const { return color_->name(); }
  int width() const { return color_->width(); }
  int height() const { return color_->height(); }
  bool hasDepth() const { return depthStencil_ != 0; }
  GpuTexture& colorTexture() { return *color_; }
  const GpuTexture& colorTexture() const { return *color_; }
  std::uint32_t framebuffer() const { return framebuffer_; }

  // The colour pixels, rows top to bottom (finishes pending drawing first).
  Image ReadPixels() const;

 private:
  std::unique_ptr<GpuTexture> color_;
  std::uint32_t depthStencil_ = 0;
  std::uint32_t framebuffer_ = 0;
};

}  // namespace crisp::platform
