/*
 * Creates the GL objects behind one render texture and keeps its readable texture up to date. The
 * constructor allocates the texture, a multisampled renderbuffer when more than one sample is
 * used, and an optional depth buffer for colour surfaces. Drawing goes into whatever
 * AttachForDrawing attaches; with multisampling, MarkDrawn must follow so that Resolve blits the
 * samples into the texture before it is read. The two framebuffers for reading and resolving are
 * created on first use and then kept.
 */
#include "platform/render/gl/GlSurface.h"

#include <algorithm>

#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"

namespace crisp::platform {
namespace {

struct GlFormat {
  GLenum internal, format, type;
};

// Half-float needs both the resolved format and device support; without support an HDR request
// gets the same 8-bit sRGB storage as other colour.
GlFormat ColourFormat(RenderTextureFormat f, bool hdrSupported) {
  if (ResolveFormat(f) == RenderTextureFormat::ARGBHalf && hdrSupported) return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
  // 8-bit colour is stored sRGB-encoded: shading stays linear, the stored bytes are what a PNG shows.
  return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

}  // namespace

GlSurface::GlSurface(const RenderTextureDescriptor& d, bool hdrSupported) : descriptor_(d) {
  GraphicsDevice& device = GraphicsDevice::Current();
  depth_ = IsDepthFormat(d.format);
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With a device limit of 4, a request for 8 samples gives 4 and a request for 0 gives 1.
  samples_ = std::clamp(d.msaaSamples, 1, std::max(1, int(maxSamples)));
  const GlFormat colour = ColourFormat(d.format, hdrSupported);
  const GLenum internal = depth_ ? GL_DEPTH_COMPONENT32F : colour.internal;

  GL_CHECK(glGenTextures(1, &texture_));
  device.BindForEditing(texture_);
  GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, 1, internal, d.width, d.height));
  // Depth cannot be filtered linearly in ES 3.0 unless compared; shadow maps compare.
  const bool linear = d.filterMode != FilterMode::Point && (!depth_ || d.format == RenderTextureFormat::Shadowmap);
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  // Sampling then returns a comparison, not a depth: against a stored 0.5, a reference of 0.4
  // passes and 0.6 fails.
  if (d.format == RenderTextureFormat::Shadowmap) {
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL));
  }
  if (samples_ > 1) {
    GL_CHECK(glGenRenderbuffers(1, &multisample_));
    GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, multisample_));
    // Same internal format and size as the texture, which a resolving blit requires.
    GL_CHECK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, internal, d.width, d.height));
  }
  // The bit count only decides whether a depth buffer exists: 16 and 24 both give 32-bit float.
  if (!depth_ && d.depthBufferBits > 0) {
    GL_CHECK(glGenRenderbuffers(1, &ownDepth_));
    GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, ownDepth_));
    // Sample counts must match across attachments, or the framebuffer is incomplete.
    if (samples_ > 1) {
      GL_CHECK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT32F, d.width, d.height));
    } else {
      GL_CHECK(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, d.width, d.height));
    }
  }
  GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
}

GlSurface::~GlSurface() {
  if (!GraphicsDevice::Exists()) return;
  // Done before the delete, since GL may hand the same name to a new texture afterwards.
  GraphicsDevice::Current().ForgetTexture(texture_);
  glDeleteTextures(1, &texture_);
  if (multisample_) glDeleteRenderbuffers(1, &multisample_);
  if (ownDepth_) glDeleteRenderbuffers(1, &ownDepth_);
  if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
  if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
}

void GlSurface::AttachForDrawing(GLenum attachment) const {
  if (multisample_) {
    GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, multisample_));
  } else {
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture_, 0));
  }
}

void GlSurface::AttachOwnDepth() const {
  if (ownDepth_) GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ownDepth_));
}

// Does not resolve: a multisampled surface needs Resolve first for current contents. After the
// first call both framebuffer targets point at what was bound for drawing.
GLuint GlSurface::readFramebuffer() {
  if (!readFbo_) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GL_CHECK(glGenFramebuffers(1, &readFbo_));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, readFbo_));
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, depth_ ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                    texture_, 0));
    if (depth_) {
      const GLenum none = GL_NONE;
      GL_CHECK(glDrawBuffers(1, &none));
      GL_CHECK(glReadBuffer(GL_NONE));
    }
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous)));
  }
  return readFbo_;
}

void GlSurface::Resolve() {
  if (!needsResolve_) return;
  needsResolve_ = false;
  GraphicsDevice::Current().SetScissor(std::nullopt);  // blits obey the scissor
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!drawFbo_) {
    GL_CHECK(glGenFramebuffers(1, &drawFbo_));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_));
    AttachForDrawing(depth_ ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0);
    if (depth_) {
      const GLenum none = GL_NONE;
      GL_CHECK(glDrawBuffers(1, &none));
      GL_CHECK(glReadBuffer(GL_NONE));
    }
  }
  // Fetched before the two binds below, because its first call rebinds both targets.
  const GLuint destination = readFramebuffer();
  // The roles swap here: the framebuffer drawn into is the blit's source, and the one for reading
  // is its destination.
  GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_));
  GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination));
  const GLbitfield mask = depth_ ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
  // Equal rectangles and GL_NEAREST are required for multisampled and depth blits.
  GL_CHECK(glBlitFramebuffer(0, 0, width(), height(), 0, 0, width(), height(), mask, GL_NEAREST));
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous)));
}

}  // namespace crisp::platform
