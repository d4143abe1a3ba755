// Render textures on the OpenGL ES device in the formats the pipeline needs beyond the device's
// RGBA8 targets: sRGB colour (the default), half-float colour (HDR), 32-bit float depth (sampled
// as a depth texture or, for shadow maps, with depth comparison), and multisampled versions that
// draw into multisampled renderbuffers and resolve into their texture before anyone reads them.
//
// Built directly on the device's GL context (same thread, same context). Main thread only.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>

#include "platform/render/RenderTypes.h"

namespace crisp::platform {

class GlSurface {
 public:
  // `hdrSupported`: half-float colour can be rendered to; otherwise HDR falls back to RGBA8.
  GlSurface(const RenderTextureDescriptor& descriptor, bool hdrSupported);
  ~GlSurface();
  GlSurface(const GlSurface&) = delete;
  GlSurface& operator=(const GlSurface&) = delete;

  const RenderTextureDescriptor& descriptor() const { return descriptor_; }
  int width() const { return descriptor_.width; }
  int height() const { return descriptor_.height; }
  bool isDepth() const { return depth_; }
  bool multisampled() const { return samples_ > 1; }
  // The single-sample texture readers sample (resolved first when multisampled).
  GLuint texture() const { return texture_; }
  // The depth buffer a colour surface carries itself (depth bits > 0), else 0.
  GLuint ownDepth() const { return ownDepth_; }

  // Attaches what drawing goes into (renderbuffer when multisampled) to the bound framebuffer.
  void AttachForDrawing(GLenum attachment) const;
  void AttachOwnDepth() const;
  // Drawing happened: a multisampled surface must resolve before it is read.
  void MarkDrawn() { needsResolve_ = multisampled(); }
  // Brings the texture up to date (a blit from the multisampled buffer) when needed.
  void Resolve();
  // A framebuffer with only the readable texture attached, for copies and read-back.
  GLuint readFramebuffer();

  int unusedFrames = 0;  // pool bookkeeping

 private:
  RenderTextureDescriptor descriptor_;
  bool depth_ = false;
  int samples_ = 1;
  GLuint texture_ = 0;
  GLuint multisample_ = 0;  // renderbuffer
  GLuint ownDepth_ = 0;     // renderbuffer
  GLuint readFbo_ = 0;
  GLuint drawFbo_ = 0;      // multisampled buffer alone, the resolve's source
  bool needsResolve_ = false;
};

}  // namespace crisp::platform
