/*
 * Opens an EGL context for OpenGL ES and sends state and draws through it. Open finds a display,
 * creates the context and makes it current; Current then hands the one instance to the GPU
 * objects. The device mirrors what GL holds, and the scissor, render state, texture and shader
 * setters return early when the mirror already matches. Code that changes tracked GL state
 * directly must therefore correct the mirror or GL afterwards, which is what BindForEditing,
 * RestoreRenderTarget and the Forget methods are for. Draw binds the program and vertex array
 * itself; target, render state and textures must be set beforehand.
 */
#include "platform/graphics/GraphicsDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

#include "platform/core/Contract.h"
#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GpuMesh.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/GpuShader.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {

// Indexed by the enum's value, so the entries must stay in the order of CompareFunc: LessEqual is
// 3 and picks GL_LEQUAL.
GLenum ToGl(CompareFunc f) {
  static constexpr GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return table[static_cast<int>(f)];
}

// Follows the order of StencilOp in the same way. The saturating steps map to GL_INCR and GL_DECR,
// which clamp at the ends of the range.
GLenum ToGl(StencilOp op) {
  static constexpr GLenum table[] = {GL_KEEP, GL_ZERO,   GL_REPLACE, GL_INCR,
                                     GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return table[static_cast<int>(op)];
}

EGLDisplay OpenDisplay(std::string& error) {
  // The surfaceless platform needs neither a display server nor a GPU; Mesa falls back to its
  // software rasterizer there.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // Asked without a display, EGL lists its client extensions, or returns null if it does not
  // support that query; hence the null test before the search.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool surfaceless = clientExtensions && std::string_view(clientExtensions).find("EGL_MESA_platform_surfaceless") !=
                                                   std::string_view::npos;
  if (getPlatformDisplay && surfaceless) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // A surfaceless display that cannot be had is no error yet; the default display is tried next.
    if (display != EGL_NO_DISPLAY) return display;
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY) error = "no EGL display (neither surfaceless nor default)";
  return display;
}

}  // namespace

GraphicsDevice* GraphicsDevice::Open(std::string* error) {
  if (instance_) return instance_;
  auto* device = new GraphicsDevice();
  std::string reason;
  instance_ = device;  // GPU helpers used during start-up ask for the current device
  // A failed start may have got as far as a display or a context. The destructor undoes whatever
  // was recorded, and instance_ is cleared so that Exists reports no device and a later Open can
  // try again.
  if (!device->Initialise(reason)) {
    instance_ = nullptr;
    delete device;
    reason = "graphics device: " + reason;
    Debug::LogError(reason);
    if (error) *error = reason;
    return nullptr;
  }
  return device;
}

// Does nothing when no device is open. Afterwards Exists is false, and Open would create a new
// device.
void GraphicsDevice::Close() {
  delete instance_;
  instance_ = nullptr;
}

GraphicsDevice& GraphicsDevice::Current() {
  Expect(instance_ != nullptr, "no graphics device is open (GraphicsDevice::Open)");
  return *instance_;
}

// Each step needs the one before it: display, API, config, context, then making it current. GL
// calls work only after that last step. On failure `error` holds the reason and Open does the
// cleaning up.
bool GraphicsDevice::Initialise(std::string& error) {
  owner_ = std::this_thread::get_id();
  EGLDisplay display = OpenDisplay(error);
  if (display == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error = fmt::format("eglInitialize failed (0x{:04X})", eglGetError());
    return false;
  }
  // Recorded only once eglInitialize has succeeded, so the destructor terminates only a display
  // that was initialised.
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL has no OpenGL ES";
    return false;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0) {
    // Surfaceless displays may offer configs without pbuffer support; we draw offscreen anyway.
    const EGLint relaxed[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    if (!eglChooseConfig(display, relaxed, &config, 1, &configCount) || configCount == 0) {
      error = "no EGL config for OpenGL ES 3";
      return false;
    }
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = fmt::format("eglCreateContext for OpenGL ES 3.0 failed (0x{:04X})", eglGetError());
    return false;
  }
  context_ = context;
  // No surface is attached, so there is no default framebuffer and drawing needs a render target.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = fmt::format("eglMakeCurrent without a surface failed (0x{:04X})", eglGetError());
    return false;
  }
  const auto* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  renderer_ = fmt::format("{} ({})", rendererText ? rendererText : "?", versionText ? versionText : "?");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // Forced, because state_ starts with the RenderState defaults while GL starts with its own. The
  // default here is Alpha blending but GL begins with blending off; a plain comparison would find
  // no difference and send nothing.
  ApplyRenderState(state_, true);
  CheckGlErrors("GraphicsDevice::Open");
  return true;
}

GraphicsDevice::~GraphicsDevice() {
  if (display_) {
    auto display = static_cast<EGLDisplay>(display_);
    // The context is released first, since EGL puts off destroying one that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglTerminate(display);
    eglReleaseThread();
  }
}

void GraphicsDevice::RequireOwnerThread(std::string_view what) const {
  if (std::this_thread::get_id() != owner_)
    ContractViolated(fmt::format("{}: the graphics device is used only on the thread that opened it", what));
}

// Keeps a plain pointer to the target without owning it. Viewport and scissor are reset because
// they belonged to the previous target: a 640 x 480 target gets the viewport 0, 0, 640, 480, and
// null gets an empty one.
void GraphicsDevice::SetRenderTarget(GpuRenderTarget* target) {
  RequireOwnerThread("SetRenderTarget");
  target_ = target;
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer() : 0));
  ++stats_.stateChanges;
  SetViewport(target ? PixelRect{0, 0, target->width(), target->height()} : PixelRect{});
  SetScissor(std::nullopt);
}

// Rebinds the framebuffer alone; viewport, scissor and stats stay as they were.
void GraphicsDevice::RestoreRenderTarget() {
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->framebuffer() : 0));
}

// Sent on each call, without a comparison, and not counted as a state change.
void GraphicsDevice::SetViewport(PixelRect viewport) {
  viewport_ = viewport;
  GL_CHECK(glViewport(viewport.x, viewport.y, viewport.width, viewport.height));
}

void GraphicsDevice::SetScissor(std::optional<PixelRect> scissor) {
  if (scissor == scissor_) return;
  ++stats_.stateChanges;
  if (scissor) {
    // Moving from one rectangle to another leaves the test on, so it is enabled only when coming
    // from none.
    if (!scissor_) GL_CHECK(glEnable(GL_SCISSOR_TEST));
    // GL rejects a negative size with an error, so a width of -5 becomes 0, which clips
    // everything. scissor_ keeps the rectangle as it was given, so the same request compares equal
    // next time.
    GL_CHECK(glScissor(scissor->x, scissor->y, scissor->width < 0 ? 0 : scissor->width,
                       scissor->height < 0 ? 0 : scissor->height));
  } else {
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
  }
  scissor_ = scissor;
}

void GraphicsDevice::SetRenderState(const RenderState& state) {
  if (state == state_) return;
  ApplyRenderState(state, false);
}

// Compares group by group and sends the groups that differ, or all of them when forced. One call
// counts as one state change, however many groups it sends. state_ is replaced at the end because
// the comparisons need the old values.
void GraphicsDevice::ApplyRenderState(const RenderState& state, bool force) {
  ++stats_.stateChanges;
  if (force || state.blend != state_.blend) {
    if (state.blend == BlendMode::Opaque) {
      GL_CHECK(glDisable(GL_BLEND));
    } else {
      GL_CHECK(glEnable(GL_BLEND));
      switch (state.blend) {
        case BlendMode::Alpha:
          // Alpha has its own factors so that coverage adds up: half-transparent over
          // half-transparent gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would be
          // 0.25 + 0.25 = 0.5.
          GL_CHECK(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
          break;
        case BlendMode::Premultiplied:
          // The source colour already contains its alpha, so it is not multiplied again.
          GL_CHECK(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
          break;
        case BlendMode::Additive:
          GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE));
          break;
        case BlendMode::Opaque:
          break;
      }
    }
  }
  if (force || state.depth != state_.depth) {
    if (state.depth.test || state.depth.write) {
      // GL skips depth writes when the test is off, so writing alone runs an always-passing test.
      GL_CHECK(glEnable(GL_DEPTH_TEST));
      GL_CHECK(glDepthFunc(state.depth.test ? ToGl(state.depth.func) : GL_ALWAYS));
    } else {
      GL_CHECK(glDisable(GL_DEPTH_TEST));
    }
    GL_CHECK(glDepthMask(state.depth.write ? GL_TRUE : GL_FALSE));
  }
  // While disabled, the function, operations and mask are not sent. The group is compared as a
  // whole, so turning the stencil on again sends them all.
  if (force || state.stencil != state_.stencil) {
    const StencilState& s = state.stencil;
    if (s.enabled) {
      GL_CHECK(glEnable(GL_STENCIL_TEST));
      GL_CHECK(glStencilFunc(ToGl(s.func), s.reference, s.readMask));
      GL_CHECK(glStencilOp(ToGl(s.fail), ToGl(s.depthFail), ToGl(s.pass)));
      GL_CHECK(glStencilMask(s.writeMask));
    } else {
      GL_CHECK(glDisable(GL_STENCIL_TEST));
    }
  }
  if (force || state.cull != state_.cull) {
    if (state.cull == CullMode::Off) {
      GL_CHECK(glDisable(GL_CULL_FACE));
    } else {
      GL_CHECK(glEnable(GL_CULL_FACE));
      GL_CHECK(glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT));
    }
  }
  if (force || state.colorWrite != state_.colorWrite) {
    const GLboolean on = state.colorWrite ? GL_TRUE : GL_FALSE;
    GL_CHECK(glColorMask(on, on, on, on));
  }
  state_ = state;
}

// glClear obeys the write masks, so the mask of each buffer to be cleared is opened first and the
// masks of state_ are put back at the end. Without that, a clear after a draw with depth writes
// off would leave the old depth in place.
void GraphicsDevice::Clear(std::optional<Color> color, std::optional<float> depth, std::optional<int> stencil) {
  RequireOwnerThread("Clear");
  GLbitfield mask = 0;
  if (color) {
    GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GL_CHECK(glClearColor(color->r, color->g, color->b, color->a));
    mask |= GL_COLOR_BUFFER_BIT;
  }
  // Stands for the stencil buffer too. On a target without depth, the default depth and stencil
  // values are ignored rather than cleared.
  const bool hasDepth = target_ && target_->hasDepth();
  if (depth && hasDepth) {
    GL_CHECK(glDepthMask(GL_TRUE));
    GL_CHECK(glClearDepthf(*depth));
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (stencil && hasDepth) {
    GL_CHECK(glStencilMask(0xFF));
    GL_CHECK(glClearStencil(*stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (mask) GL_CHECK(glClear(mask));
  // Put back the write masks of the current state.
  const GLboolean on = state_.colorWrite ? GL_TRUE : GL_FALSE;
  GL_CHECK(glColorMask(on, on, on, on));
  GL_CHECK(glDepthMask(state_.depth.write ? GL_TRUE : GL_FALSE));
  GL_CHECK(glStencilMask(state_.stencil.enabled ? state_.stencil.writeMask : 0xFF));
}

void GraphicsDevice::BindTexture(int unit, const GpuTexture* texture) {
  Expect(unit >= 0 && unit < kTextureUnits, "texture unit out of range");
  const std::uint32_t handle = texture ? texture->handle() : 0;
  // Compared before the active unit is touched, so a redundant bind sends nothing at all. A null
  // texture counts as handle 0.
  if (textures_[static_cast<std::size_t>(unit)] == handle) return;
  ++stats_.stateChanges;
  if (activeUnit_ != unit) {
    GL_CHECK(glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit)));
    activeUnit_ = unit;
  }
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, handle));
  textures_[static_cast<std::size_t>(unit)] = handle;
}

// GL may give a deleted handle to a new texture. With the old entry still in place, BindTexture
// would take the new texture for already bound and skip it.
void GraphicsDevice::ForgetTexture(std::uint32_t handle) {
  // Deleting a texture unbinds it from every unit.
  for (auto& bound : textures_)
    if (bound == handle) bound = 0;
}

// Displaces whatever the active unit held and records that. If unit 0 held texture 7 and an upload
// binds 9, the record says 9, so the next BindTexture of 7 on that unit is really sent.
void GraphicsDevice::BindForEditing(std::uint32_t handle) {
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, handle));
  textures_[static_cast<std::size_t>(activeUnit_)] = handle;
}

void GraphicsDevice::UseShader(const GpuShader& shader) {
  if (program_ == shader.program()) return;
  ++stats_.stateChanges;
  GL_CHECK(glUseProgram(shader.program()));
  program_ = shader.program();
}

// GL keeps a deleted program alive while it is in use, so it is released first. Clearing program_
// also stops a later program with the same number from being taken for the current one.
void GraphicsDevice::ForgetShader(const GpuShader* shader) {
  if (program_ == shader->program()) {
    glUseProgram(0);
    program_ = 0;
  }
}

// Keeps target_ from dangling, since Clear and RestoreRenderTarget read through it.
void GraphicsDevice::ForgetRenderTarget(const GpuRenderTarget* target) {
  if (target_ == target) SetRenderTarget(nullptr);
}

void GraphicsDevice::Draw(const GpuMesh& mesh, const GpuShader& shader, int first, int count) {
  RequireOwnerThread("Draw");
  const int total = mesh.indexed() ? mesh.indexCount() : mesh.vertexCount();
  Expect(first >= 0 && first <= total, "draw starts outside the mesh");
  // A negative count means the rest of the mesh: with 36 indices and first = 30 it becomes 6.
  if (count < 0) count = total - first;
  Expect(first + count <= total, "draw runs past the end of the mesh");
  if (count == 0) return;
  UseShader(shader);
  GL_CHECK(glBindVertexArray(mesh.vertexArray()));
  const GLenum mode = mesh.topology() == Topology::Lines ? GL_LINES : GL_TRIANGLES;
  if (mesh.indexed()) {
    const bool wide = mesh.indexFormat() == IndexFormat::UInt32;
    // With an index buffer bound, GL reads this pointer as a byte offset: starting at index 30 is
    // 60 bytes in for 16-bit indices and 120 for 32-bit ones.
    const auto offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * (wide ? 4u : 2u));
    GL_CHECK(glDrawElements(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offset));
  } else {
    GL_CHECK(glDrawArrays(mode, first, count));
  }
  // Unbound so that a later index buffer binding does not alter this mesh's vertex array.
  GL_CHECK(glBindVertexArray(0));
  ++stats_.drawCalls;
  stats_.vertices += count;
}

void GraphicsDevice::Finish() { GL_CHECK(glFinish()); }

}  // namespace crisp::platform
