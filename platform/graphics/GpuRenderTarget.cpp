/*
 * Builds a framebuffer around a colour texture and an optional depth-stencil buffer, and copies
 * its pixels back to the CPU. The constructor and ReadPixels both bind the framebuffer directly,
 * so each ends its GL work by asking the device to restore its own target.
 */
#include "platform/graphics/GpuRenderTarget.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"

namespace crisp::platform {

GpuRenderTarget::GpuRenderTarget(std::string name, int width, int height, bool withDepth, TextureFilter filter) {
  TextureOptions options;
  options.filter = filter;
  color_ = std::make_unique<GpuTexture>(name, width, height, options);
  GL_CHECK(glGenFramebuffers(1, &framebuffer_));
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_->handle(), 0));
  if (withDepth) {
    GL_CHECK(glGenRenderbuffers(1, &depthStencil_));
    GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_));
    GL_CHECK(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height));
    GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_));
  }
  // Must be asked while this framebuffer is still bound, so before the restore.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  GraphicsDevice::Current().RestoreRenderTarget();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // A constructor that throws gets no destructor call, so these names are deleted by hand;
    // `color_` is a member and is destroyed automatically.
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    glDeleteFramebuffers(1, &framebuffer_);
    throw std::runtime_error(fmt::format("render target '{}' ({}x{}) is incomplete: status 0x{:04X}", name, width,
                                         height, status));
  }
}

GpuRenderTarget::~GpuRenderTarget() {
  if (!GraphicsDevice::Exists()) return;
  // The device is told before the framebuffer goes away.
  GraphicsDevice::Current().ForgetRenderTarget(this);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  glDeleteFramebuffers(1, &framebuffer_);
}

Image GpuRenderTarget::ReadPixels() const {
  GraphicsDevice::Current().RequireOwnerThread("GpuRenderTarget::ReadPixels");
  Image image;
  image.width = width();
  image.height = height();
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_));
  // Packs rows without padding, to match the width x height x 4 bytes reserved above.
  GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
  GL_CHECK(glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data()));
  GraphicsDevice::Current().RestoreRenderTarget();
  // GL returns the bottom row first, while Image keeps the top row first.
  image.FlipRows();
  return image;
}

}  // namespace crisp::platform
