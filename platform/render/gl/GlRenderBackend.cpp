/*
 * Carries out the commands of a submitted frame as OpenGL ES 3 calls. OnFrameBegin saves the
 * device's texture bindings and sizes the screen surfaces. The target and camera commands then
 * choose color_ and depth_ through BindTargets, and the clears and draws that follow work on that
 * pair. Scene items, full-screen passes and the skybox all end in Draw, which finds a program
 * variant, fills its uniforms, sets the fixed state and issues the call. OnFrameEnd waits for the
 * GPU, restores the bindings, and then trims the pool before the framebuffers, since a framebuffer
 * is dropped once its surfaces are gone.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/Object.h"
#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/log/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"
#include "platform/render/Texture.h"

namespace crisp::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Adds the time of one driver call to the frame's driver share.
class DriverTimer {
 public:
  explicit DriverTimer(double& total) : total_(total), start_(Clock::now()) {}
  // The time is added when the scope closes, so callers put the timer and the GL call alone in a
  // small block. Several timers in one frame add up in the same total.
  ~DriverTimer() { total_ += std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  // Held by reference, so the total must outlive the timer.
  double& total_;
  Clock::time_point start_;
};

// Resolved once at start-up, so that BindUniforms can recognise the per-draw matrices by comparing
// integers instead of names.
const int kObjectToWorldId = ShaderIds::PropertyToID("crisp_ObjectToWorld");
const int kWorldToObjectId = ShaderIds::PropertyToID("crisp_WorldToObject");
const int kAmbientSkyId = ShaderIds::PropertyToID("_AmbientSky");
const int kAmbientGroundId = ShaderIds::PropertyToID("_AmbientGround");

// Text put in front of both shader stages. Bit i of the mask defines pass.keywords[i], so a mask
// of 5 defines keywords 0 and 2.
std::string Prelude(const ShaderPass& pass, std::uint64_t mask) {
  // GLSL demands #version on the very first line, so nothing may be added before it. The ES
  // language gives sampler2DShadow no default precision, which is why it is declared here.
  std::string s = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  for (size_t i = 0; i < pass.keywords.size(); ++i)
    if (mask & (1ull << i)) s += "#define " + pass.keywords[i] + " 1\n";
  // Restarts line counting, so that compile errors give line numbers within the pass's own source
  // and not within the text with the prelude.
  s += "#line 1\n";
  return s;
}

// GL reports an array uniform as its name followed by "[0]", while properties are registered under
// the bare name: "_Planes[0]" becomes "_Planes".
std::string StripArraySuffix(const char* name) {
  std::string s(name);
  if (const auto at = s.find('['); at != std::string::npos) s.resize(at);
  return s;
}

// Reduces a pair of blend factors to one of the device's four modes. The order matters: the exact
// pairs with a source of One are tested first, then a destination of One means additive whatever
// the source is, and all remaining pairs become ordinary alpha blending.
BlendMode MapBlend(bool blend, BlendFactorCode src, BlendFactorCode dst) {
  if (!blend) return BlendMode::Opaque;
  using B = BlendFactorCode;
  if (src == B::One && dst == B::Zero) return BlendMode::Opaque;
  if (src == B::One && dst == B::OneMinusSrcAlpha) return BlendMode::Premultiplied;
  if (dst == B::One) return BlendMode::Additive;
  return BlendMode::Alpha;
}

// A property id of 0 marks a factor fixed in the pass. Otherwise the factor is stored as a float
// property, looked up in the shader globals and turned back into its enum code.
BlendFactorCode Factor(const BlendFactor& f) {
  if (f.propertyId == 0) return f.constant;
  float v = float(int(f.constant));
  ShaderGlobals::Instance().TryGetFloat(f.propertyId, v);
  return BlendFactorCode(int(v));
}

// Needs a current GL context. ES 3 lists extensions one by one, and comparing whole names avoids a
// match on a longer name that merely starts the same way.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (ext && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

}  // namespace

// The device has to be open before the constructor runs, because the constructor already queries
// extensions and creates GPU objects.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string* error) {
  if (!GraphicsDevice::Open(error)) return nullptr;
  return std::unique_ptr<GlRenderBackend>(new GlRenderBackend());
}

GlRenderBackend::GlRenderBackend() {
  hdrSupported_ = HasExtension("GL_EXT_color_buffer_float") || HasExtension("GL_EXT_color_buffer_half_float");
  fullScreenTriangle_ = std::make_unique<GpuMesh>("FullScreenTriangle", VertexLayout::PositionOnly());
  // One triangle with corners (-1,-1), (3,-1) and (-1,3). Its long edge passes through (1,1), so
  // it covers the whole clip-space square without the diagonal seam that two triangles would have.
  const float corners[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  fullScreenTriangle_->SetVertices(std::as_bytes(std::span<const float>(corners)));
  const std::uint8_t grey[4] = {128, 128, 128, 128};
  greyTexture_ = GpuTexture::FromRgba8("Grey", 1, 1, grey);
  unshadowedMap_ = std::make_unique<GlSurface>(
      RenderTextureDescriptor{1, 1, 32, RenderTextureFormat::Shadowmap, FilterMode::Bilinear, 1}, false);
  // Clear the stand-in shadow map to the far plane so every comparison passes.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  unshadowedMap_->AttachForDrawing(GL_DEPTH_ATTACHMENT);
  const GLenum none = GL_NONE;
  // The framebuffer has only a depth attachment, so colour output is switched off for it.
  glDrawBuffers(1, &none);
  // glClear leaves depth untouched while depth writes are masked off, so the mask is opened here
  // and afterwards set back to what the device believes is current.
  glDepthMask(GL_TRUE);
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDepthMask(GraphicsDevice::Current().renderState().depth.write ? GL_TRUE : GL_FALSE);
  glDeleteFramebuffers(1, &fbo);
  // This setup bound a framebuffer behind the device's back, so the device is asked to put its own
  // target back.
  GraphicsDevice::Current().RestoreRenderTarget();
}

GlRenderBackend::~GlRenderBackend() {
  // Without a device there is no context to delete anything in, so the GL calls are skipped.
  if (!GraphicsDevice::Exists()) return;
  for (auto& [key, fbo] : framebuffers_) glDeleteFramebuffers(1, &fbo);
  GraphicsDevice::Current().RestoreRenderTarget();
}

void GlRenderBackend::OnFrameBegin() {
  // Restarted at every frame, so the total read after a frame covers that frame alone.
  driverSeconds_ = 0;
  // The device caches its texture bindings: put them back as they were when the frame ends.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &savedActiveUnit_);
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTextures_[unit]);
  }
  // Querying the bindings had to switch the active unit, so the saved one is selected again.
  glActiveTexture(GLenum(savedActiveUnit_));
  // The screen surfaces are rebuilt when the display size changes. With a zero-sized display both
  // stay null, and TargetsOf then returns null targets for a camera that draws to the screen.
  if (!screenColor_ || screenColor_->width() != Display::width() || screenColor_->height() != Display::height()) {
    screenColor_.reset();
    screenDepth_.reset();
    if (Display::width() > 0 && Display::height() > 0) {
      screenColor_ = std::make_unique<GlSurface>(
          RenderTextureDescriptor{Display::width(), Display::height(), 0, RenderTextureFormat::ARGB32, FilterMode::Bilinear, 1},
          hdrSupported_);
      screenDepth_ = std::make_unique<GlSurface>(
          RenderTextureDescriptor{Display::width(), Display::height(), 32, RenderTextureFormat::Depth, FilterMode::Point, 1},
          hdrSupported_);
    }
  }
  ShaderGlobals& g = ShaderGlobals::Instance();
  // The shaders receive ambient colours in linear space, refreshed each frame so that a change in
  // the settings shows in the next one.
  g.SetVector(kAmbientSkyId, Vector4(RenderSettings::ambientSky().linear()));
  g.SetVector(kAmbientGroundId, Vector4(RenderSettings::ambientGround().linear()));
}

void GlRenderBackend::OnFrameEnd() {
  {
    DriverTimer t(driverSeconds_);
    // Waits until the GPU has finished all submitted work, so the measured time includes work that
    // was still queued and not just the cost of issuing calls.
    glFinish();
  }
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, GLuint(savedTextures_[unit]));
  }
  glActiveTexture(GLenum(savedActiveUnit_));
  GraphicsDevice::Current().RestoreRenderTarget();
  // Pooled textures nobody asked for in a while go back to the driver.
  for (auto& s : pool_) ++s->unusedFrames;
  // A surface's counter goes back to 0 on release and on reuse, so one left alone is freed at its
  // 121st frame end. This must come before the framebuffer sweep below, which treats pooled
  // surfaces as alive.
  std::erase_if(pool_, [](const std::unique_ptr<GlSurface>& s) { return s->unusedFrames > 120; });
  for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
    // Framebuffers of surfaces that were freed: their names may be reused by new textures.
    bool alive = false;
    auto known = [&](GLuint tex) {
      // Texture name 0 in a key means that the framebuffer has no such attachment, which must not
      // count as a freed surface.
      if (tex == 0) return true;
      auto has = [&](const GlSurface* s) { return s && (s->texture() == tex); };
      if (has(screenColor_.get()) || has(screenDepth_.get()) || has(unshadowedMap_.get())) return true;
      for (auto& [id, s] : temporaries_) if (has(s.get())) return true;
      for (auto& s : pool_) if (has(s.get())) return true;
      for (auto& [id, pair] : textureTargets_) if (has(pair.first.get()) || has(pair.second.get())) return true;
      return false;
    };
    // Both attachments must still exist. A stale entry would otherwise be found by BindTargets as
    // soon as GL hands the same texture name to a new surface.
    alive = known(it->first.first) && known(it->first.second);
    if (alive) {
      ++it;
    } else {
      glDeleteFramebuffers(1, &it->second);
      // erase returns the next entry, so the loop advances only in the other branch.
      it = framebuffers_.erase(it);
    }
  }
}

// Returns the first entry with this id, or null when the temporary is not currently allocated.
GlSurface* GlRenderBackend::FindTemporarySurface(int id) const {
  for (const auto& [key, surface] : temporaries_)
    if (key == id) return surface.get();
  return nullptr;
}

// Gives the surfaces a camera draws into. A camera with a target texture gets its own colour and
// depth pair, created on first use and again when the texture's size changes; without one, or
// without a camera, the screen pair is used.
GlRenderBackend::CameraTargets GlRenderBackend::TargetsOf(const Camera* camera) {
  if (camera) {
    if (RenderTexture* rt = camera->targetTexture.get()) {
      auto& pair = textureTargets_[rt->GetInstanceID()];
      if (!pair.first || pair.first->width() != rt->width() || pair.first->height() != rt->height()) {
        RenderTextureDescriptor d = rt->descriptor();
        // The drawing surfaces are single-sampled whatever the texture asks for. Depth is removed
        // from the colour descriptor because it gets a surface of its own below.
        d.msaaSamples = 1;
        RenderTextureDescriptor colour = d;
        colour.depthBufferBits = 0;
        pair.first = std::make_unique<GlSurface>(colour, hdrSupported_);
        RenderTextureDescriptor depth{d.width, d.height, 32, RenderTextureFormat::Depth, FilterMode::Point, 1};
        pair.second = std::make_unique<GlSurface>(depth, hdrSupported_);
      }
      return {pair.first.get(), pair.second.get()};
    }
  }
  return {screenColor_.get(), screenDepth_.get()};
}

// Turns a target identifier into a surface, or null when there is none. A render texture is found
// only after TargetsOf has made its surfaces, that is, once a camera with that target has been set
// up. Pass forReading when the surface will be sampled or copied from, so that its own Resolve
// runs first.
GlSurface* GlRenderBackend::Resolve(RenderTargetIdentifier id, bool forReading) {
  GlSurface* s = nullptr;
  switch (id.kind) {
    case RenderTargetIdentifier::Kind::CameraTarget: s = TargetsOf(camera_).color; break;
    case RenderTargetIdentifier::Kind::Temporary: s = FindTemporarySurface(id.id); break;
    case RenderTargetIdentifier::Kind::Texture:
      if (const auto* rt = dynamic_cast<const RenderTexture*>(id.texture)) {
        auto it = textureTargets_.find(rt->GetInstanceID());
        if (it != textureTargets_.end()) s = it->second.first.get();
      }
      break;
    case RenderTargetIdentifier::Kind::None: break;
  }
  if (s && forReading) s->Resolve();
  return s;
}

// Makes the pair current and remembers it for later clears and draws. Framebuffers are cached by
// the two texture names, so attaching and checking happen only the first time a pair is seen.
void GlRenderBackend::BindTargets(GlSurface* color, GlSurface* depth) {
  color_ = color;
  depth_ = depth;
  const std::pair<GLuint, GLuint> key{color ? color->texture() : 0, depth ? depth->texture() : 0};
  // Looking up an unseen key inserts 0, which GL never gives to a generated framebuffer, so 0
  // reliably means "not created yet".
  GLuint& fbo = framebuffers_[key];
  if (!fbo) {
    GL_CHECK(glGenFramebuffers(1, &fbo));
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
    if (color) {
      color->AttachForDrawing(GL_COLOR_ATTACHMENT0);
      const GLenum buffers = GL_COLOR_ATTACHMENT0;
      GL_CHECK(glDrawBuffers(1, &buffers));
    } else {
      const GLenum none = GL_NONE;
      GL_CHECK(glDrawBuffers(1, &none));
      GL_CHECK(glReadBuffer(GL_NONE));
    }
    if (depth) {
      depth->AttachForDrawing(GL_DEPTH_ATTACHMENT);
    } else if (color) {
      // With no separate depth surface, the colour surface supplies its own depth attachment if it
      // has one.
      color->AttachOwnDepth();
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
      Debug::LogError("Render target cannot be drawn into (framebuffer status " + std::to_string(status) +
                      "); mismatched sizes or sample counts of colour and depth");
  } else {
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
  }
  const GlSurface* any = color ? color : depth;
  // Every change of target resets the viewport to the full surface, so a smaller viewport must be
  // set after the target and not before.
  OnSetViewport(any ? Rect(0, 0, float(any->width()), float(any->height())) : Rect());
}

void GlRenderBackend::OnSetupCamera(const Camera& camera) {
  camera_ = &camera;
  const CameraTargets t = TargetsOf(&camera);
  BindTargets(t.color, t.depth);
  // Narrows the full-size viewport that BindTargets has just set to the camera's part of the
  // target.
  OnSetViewport(camera.pixelRect());
}

void GlRenderBackend::OnSetRenderTarget(const RenderCommand& c) {
  // flag2 says that the command names its own depth target. Without it, the camera target means
  // the camera's colour and depth together.
  if (c.color.kind == RenderTargetIdentifier::Kind::CameraTarget && !c.flag2) {
    const CameraTargets t = TargetsOf(camera_);
    BindTargets(t.color, t.depth);
    return;
  }
  GlSurface* color = Resolve(c.color, false);
  GlSurface* depth = c.flag2 ? Resolve(c.depth, false) : nullptr;
  if (!color && !depth) {
    Debug::LogError("Render target " + ShaderIds::NameOf(c.color.id) + " is not allocated; drawing goes nowhere");
    // With both targets null, OnClear and the draw methods return early, so later commands do not
    // land in the target that was bound before.
    color_ = depth_ = nullptr;
    return;
  }
  if (color && color->isDepth() && !depth) std::swap(color, depth);  // a depth texture alone
  BindTargets(color, depth);
}

void GlRenderBackend::OnSetViewport(Rect v) {
  // Kept because OnClear needs the same rectangle for its scissor.
  viewport_ = v;
  GraphicsDevice::Current().SetViewport({int(v.x), int(v.y), int(v.width), int(v.height)});
}

void GlRenderBackend::OnClear(bool depth, bool color, Vector4 colour, float depthValue) {
  if (!color_ && !depth_) return;
  GraphicsDevice& device = GraphicsDevice::Current();
  // GL clears ignore the viewport: hold the clear inside it.
  device.SetScissor(PixelRect{int(viewport_.x), int(viewport_.y), int(viewport_.width), int(viewport_.height)});
  GLbitfield mask = 0;
  if (color && color_) {
    // Masks also apply to glClear, so a pass that had turned colour writes off would otherwise
    // block the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth && (depth_ || (color_ && color_->ownDepth()))) {
    glDepthMask(GL_TRUE);
    glClearDepthf(depthValue);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) {
    DriverTimer t(driverSeconds_);
    GL_CHECK(glClear(mask));
  }
  // The masks were changed directly in GL, so they are set back to the device's recorded state;
  // otherwise its record and the real state would disagree at the next draw.
  const RenderState& s = device.renderState();
  const GLboolean on = s.colorWrite ? GL_TRUE : GL_FALSE;
  glColorMask(on, on, on, on);
  glDepthMask(s.depth.write ? GL_TRUE : GL_FALSE);
  device.SetScissor(std::nullopt);
  if (color_) color_->MarkDrawn();
  if (depth_) depth_->MarkDrawn();
}

void GlRenderBackend::OnAllocateTemporary(const TemporaryTexture& t) {
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    // Only a surface with an equal descriptor is reused. It keeps the pixels of its last use, so a
    // pass that needs a known background has to clear it.
    if ((*it)->descriptor() == t.descriptor) {
      (*it)->unusedFrames = 0;
      temporaries_.emplace_back(t.id, std::move(*it));
      pool_.erase(it);
      return;
    }
  }
  temporaries_.emplace_back(t.id, std::make_unique<GlSurface>(t.descriptor, hdrSupported_));
}

void GlRenderBackend::OnReleaseTemporary(const TemporaryTexture& t) {
  auto it = std::find_if(temporaries_.begin(), temporaries_.end(), [&](const auto& e) { return e.first == t.id; });
  if (it == temporaries_.end()) return;
  // A released surface may be given to another temporary, so it must stop being the current target
  // before it enters the pool.
  if (color_ == it->second.get()) color_ = nullptr;
  if (depth_ == it->second.get()) depth_ = nullptr;
  it->second->unusedFrames = 0;
  pool_.push_back(std::move(it->second));
  temporaries_.erase(it);
}

GpuMesh* GlRenderBackend::MeshFor(const Mesh& mesh) {
  auto& entry = meshes_[&mesh];
  // Uploads on first use and again whenever the mesh's version number differs from the uploaded
  // one. Editing vertices without a version change therefore leaves the old GPU copy in use.
  if (!entry.second || entry.first != mesh.version()) {
    const VertexLayout layout = VertexLayout::PositionOnly().With(VertexAttribute::Normal).WithUV(0, 2);
    if (!entry.second) entry.second = std::make_unique<GpuMesh>(mesh.name(), layout);
    std::vector<float> data;
    // Eight floats per vertex: three for position, three for the normal and two for the UV, in the
    // order of the layout above. Missing normals point up, so a short normal array cannot shift
    // the data that follows.
    data.reserve(mesh.vertices.size() * 8);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vector3 p = mesh.vertices[i];
      const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
      const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2();
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    entry.second->SetVertices(std::as_bytes(std::span<const float>(data)));
    entry.second->SetIndices(std::span<const std::uint32_t>(mesh.triangles));
    entry.first = mesh.version();
  }
  return entry.second.get();
}

GLuint GlRenderBackend::TextureFor(const Texture* texture, bool shadowSampler) {
  if (const auto* t2d = dynamic_cast<const Texture2D*>(texture)) {
    auto& entry = textures_[t2d->GetInstanceID()];
    if (!entry.second || entry.first != t2d->version()) {
      // The device takes rows top to bottom (as pictures are); a Texture2D keeps them bottom to
      // top (as UVs run), so they are handed over last row first.
      std::vector<std::uint8_t> rgba;
      rgba.reserve(t2d->pixels().size() * 4);
      const auto row = static_cast<std::size_t>(t2d->width());
      for (int y = t2d->height() - 1; y >= 0; --y)
        for (std::size_t x = 0; x < row; ++x) {
          const Color32& c = t2d->pixels()[static_cast<std::size_t>(y) * row + x];
          rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
      TextureOptions options;
      options.srgb = true;
      options.mipmaps = t2d->hasMipmaps();
      options.filter = t2d->filterMode == FilterMode::Point ? TextureFilter::Point : TextureFilter::Bilinear;
      entry.second = GpuTexture::FromRgba8(t2d->name(), t2d->width(), t2d->height(), rgba, options);
      entry.first = t2d->version();
    }
    return entry.second->handle();
  }
  if (const auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
    if (GlSurface* s = Resolve(RenderTargetIdentifier(rt), true)) return s->texture();
  }
  // Reached for a null texture and for a render texture that has no surface yet. A shadow sampler
  // needs a depth texture, so it gets the fully lit map instead of the grey one.
  return shadowSampler ? unshadowedMap_->texture() : greyTexture_->handle();
}

// Finds or builds the program for one pass and one set of enabled keywords. A keyword counts when
// it is on globally or in the material, so two materials with the same set share a program.
GlRenderBackend::Program* GlRenderBackend::ProgramFor(const Shader& shader, int passIndex, const Material* material) {
  const ShaderPass& pass = shader.pass(passIndex);
  std::uint64_t mask = 0;
  const ShaderGlobals& g = ShaderGlobals::Instance();
  for (size_t i = 0; i < pass.keywords.size() && i < 64; ++i)
    if (g.IsKeywordEnabled(pass.keywords[i]) || (material && material->IsKeywordEnabled(pass.keywords[i])))
      mask |= 1ull << i;
  auto key = std::make_tuple(&shader, passIndex, mask);
  auto it = programs_.find(key);
  if (it != programs_.end()) return &it->second;
  // The entry is stored before compiling, so a failed variant stays in the map with a null shader
  // and is not compiled again on each draw. Map entries do not move, which keeps the returned
  // pointer valid as others are added.
  Program& program = programs_[key];
  std::string name = shader.name() + "/" + (pass.name.empty() ? std::to_string(passIndex) : pass.name);
  for (size_t i = 0; i < pass.keywords.size(); ++i)
    if (mask & (1ull << i)) name += " " + pass.keywords[i];
  const std::string prelude = Prelude(pass, mask);
  std::string error;
  program.shader = GpuShader::Compile(name, prelude + pass.vertexSource, prelude + pass.fragmentSource, &error);
  if (!program.shader) return &program;  // the device logged the located error; draws skip it
  GLint count = 0;
  glGetProgramiv(program.shader->program(), GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char uniformName[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program.shader->program(), GLuint(i), sizeof uniformName, &length, &size, &type, uniformName);
    const GLint location = glGetUniformLocation(program.shader->program(), uniformName);
    // Members of uniform blocks are listed as active but have no location, so they cannot be set
    // one by one.
    if (location < 0) continue;
    program.uniforms.push_back({location, type, size, ShaderIds::PropertyToID(StripArraySuffix(uniformName))});
  }
  return &program;
}

void GlRenderBackend::BindUniforms(Program& program, const Material* material, const Matrix4x4* objectToWorld, bool& ok,
                                   const MaterialPropertyBlock* block) {
  const ShaderGlobals& g = ShaderGlobals::Instance();
  int unit = 0;
  ok = true;
  for (const Uniform& u : program.uniforms) {
    switch (u.type) {
      case GL_SAMPLER_2D:
      case GL_SAMPLER_2D_SHADOW: {
        const bool shadow = u.type == GL_SAMPLER_2D_SHADOW;
        GLuint handle = 0;
        Texture* own = nullptr;
        if (material && material->TryGetTexture(u.propertyId, own) && own) {
          handle = TextureFor(own, shadow);
        } else if (const RenderTargetIdentifier* id = g.FindTexture(u.propertyId)) {
          if (id->kind == RenderTargetIdentifier::Kind::Texture) {
            handle = TextureFor(id->texture, shadow);
          } else if (GlSurface* s = Resolve(*id, true)) {
            // Drawing into a texture while sampling it is undefined: skip such a draw.
            if (s == color_ || s == depth_) ok = false;
            handle = s->texture();
          }
        }
        if (!handle) {
          // A temporary render texture is visible to shaders under its own property name.
          if (GlSurface* temp = FindTemporarySurface(u.propertyId)) {
            if (temp == color_ || temp == depth_) ok = false;
            temp->Resolve();
            handle = temp->texture();
          }
        }
        if (!handle) handle = shadow ? unshadowedMap_->texture() : greyTexture_->handle();
        if (unit >= GraphicsDevice::kTextureUnits) break;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, handle);
        glUniform1i(u.location, unit);
        // Units are handed out in the order of the program's samplers, so each one bound gets its
        // own.
        ++unit;
        break;
      }
      case GL_FLOAT_MAT4: {
        if (u.propertyId == kObjectToWorldId && objectToWorld) {
          glUniformMatrix4fv(u.location, 1, GL_FALSE, &objectToWorld->m[0][0]);
        } else if (u.propertyId == kWorldToObjectId && objectToWorld) {
          const Matrix4x4 inv = objectToWorld->inverse();
          glUniformMatrix4fv(u.location, 1, GL_FALSE, &inv.m[0][0]);
        } else if (u.size > 1) {
          std::span<const Matrix4x4> values = g.FindMatrixArray(u.propertyId);
          // Copies no more than both sides hold: 4 matrices for an array of 6 upload 4, and the
          // other two elements keep their earlier values.
          const GLsizei n = GLsizei(std::min<size_t>(values.size(), size_t(u.size)));
          if (n > 0) glUniformMatrix4fv(u.location, n, GL_FALSE, &values[0].m[0][0]);
        } else if (const Matrix4x4* m = g.FindMatrix(u.propertyId)) {
          glUniformMatrix4fv(u.location, 1, GL_FALSE, &m->m[0][0]);
        } else if (std::span<const Matrix4x4> values = g.FindMatrixArray(u.propertyId); !values.empty()) {
          glUniformMatrix4fv(u.location, 1, GL_FALSE, &values[0].m[0][0]);
        }
        break;
      }
      case GL_FLOAT_VEC4:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC2: {
        const int components = u.type == GL_FLOAT_VEC4 ? 4 : (u.type == GL_FLOAT_VEC3 ? 3 : 2);
        if (u.size > 1) {
          std::span<const Vector4> values = g.FindVectorArray(u.propertyId);
          const GLsizei n = GLsizei(std::min<size_t>(values.size(), size_t(u.size)));
          // The stored values are Vector4, and glUniform4fv reads four floats per element, so only
          // vec4 arrays match this layout.
          if (n > 0 && components == 4) glUniform4fv(u.location, n, &values[0].x);
          break;
        }
        Vector4 v;
        bool found = block && block->TryGetVector(u.propertyId, v);
        if (!found) found = material && material->TryGetVector(u.propertyId, v);
        if (!found) found = g.TryGetVector(u.propertyId, v);
        if (!found) {
          std::span<const Vector4> values = g.FindVectorArray(u.propertyId);
          // A shader may declare a single vector where the globals hold an array under that name;
          // it then gets the first element.
          if (!values.empty()) v = values[0];
        }
        if (components == 4) glUniform4f(u.location, v.x, v.y, v.z, v.w);
        if (components == 3) glUniform3f(u.location, v.x, v.y, v.z);
        if (components == 2) glUniform2f(u.location, v.x, v.y);
        break;
      }
      case GL_FLOAT:
      case GL_INT: {
        float v = 0;
        if (!(block && block->TryGetFloat(u.propertyId, v)) && !(material && material->TryGetFloat(u.propertyId, v)))
          g.TryGetFloat(u.propertyId, v);
        if (u.type == GL_INT) {
          // Numbers are stored as floats, and the cast drops the fraction.
          glUniform1i(u.location, int(v));
        } else {
          glUniform1f(u.location, v);
        }
        break;
      }
      default: break;
    }
  }
}

void GlRenderBackend::ApplyPassState(const ShaderPass& pass, bool shadows) {
  RenderState state;
  state.blend = MapBlend(pass.blend, Factor(pass.srcBlend), Factor(pass.dstBlend));
  // GL writes no depth while the depth test is disabled, so a pass that always passes but writes
  // depth still needs the test switched on.
  state.depth.test = pass.zTest != CompareFunc::Always || pass.zWrite;
  state.depth.write = pass.zWrite;
  state.depth.func = pass.zTest;
  CullMode cull = pass.cull;
  // Mirrored rendering reverses the winding of triangles, so front and back trade places; a pass
  // that culls nothing is unaffected.
  if (invertCulling() && cull != CullMode::Off) cull = cull == CullMode::Back ? CullMode::Front : CullMode::Back;
  state.cull = cull;
  state.colorWrite = pass.colorMask && !shadows;
  GraphicsDevice::Current().SetRenderState(state);
}

void GlRenderBackend::Draw(const Material& material, int passIndex, const Matrix4x4* objectToWorld, const GpuMesh& mesh,
                           bool shadows, int& drawCalls, const MaterialPropertyBlock* block) {
  const Shader* shader = material.shader();
  if (!shader || passIndex < 0 || passIndex >= shader->passCount()) return;
  Program* program = ProgramFor(*shader, passIndex, &material);
  if (!program || !program->shader) return;
  GraphicsDevice& device = GraphicsDevice::Current();
  // Must come before BindUniforms, because glUniform calls act on the program in use.
  device.UseShader(*program->shader);
  bool ok = true;
  BindUniforms(*program, &material, objectToWorld, ok, block);
  if (!ok) {
    Debug::LogWarning("A draw of " + shader->name() + " samples the texture it draws into; skipped");
    return;
  }
  ApplyPassState(shader->pass(passIndex), shadows);
  // A sub-mesh's range is kept within what was uploaded, even if its indices changed since
  // without a version change.
  const int uploaded = mesh.indexed() ? mesh.indexCount() : mesh.vertexCount();
  const int first = std::min(indexRange_.first, uploaded);
  // A negative count asks for the whole mesh. Otherwise the range is cut at the end: first 90 and
  // count 30 with 100 uploaded indices draws 10.
  const int count = indexRange_.count < 0 ? -1 : std::min(indexRange_.count, uploaded - first);
  {
    DriverTimer t(driverSeconds_);
    device.Draw(mesh, *program->shader, first, count);
  }
  ++drawCalls;
  if (color_) color_->MarkDrawn();
  if (depth_) depth_->MarkDrawn();
}

int GlRenderBackend::OnDrawItems(std::span<const DrawItem> items, bool shadows) {
  if (!color_ && !depth_) return 0;
  const RendererRegistry& reg = RendererRegistry::Instance();
  int drawCalls = 0;
  for (const DrawItem& item : items) {
    if (!item.mesh || !item.material || item.rendererIndex < 0 || item.rendererIndex >= reg.count()) continue;
    const SubMeshDescriptor range = item.mesh->GetSubMesh(item.subMesh);
    // Handed to Draw through the member and not as an argument.
    indexRange_ = {int(range.indexStart), int(range.indexCount)};
    GpuMesh* mesh = MeshFor(*item.mesh);
    const Renderer* renderer = reg.renderer(item.rendererIndex);
    Draw(*item.material, item.pass, &reg.localToWorld(item.rendererIndex), *mesh, shadows, drawCalls,
         renderer->HasPropertyBlock() ? &renderer->propertyBlock() : nullptr);
  }
  // Back to the whole-mesh default, or the next full-screen draw would be cut to the last
  // sub-mesh's range.
  indexRange_ = {};
  return drawCalls;
}

// Draws the full-screen triangle with the command's material and matrix. Returns 0 when there is
// no target or material, or when Draw skips it.
int GlRenderBackend::OnDrawProcedural(const RenderCommand& c) {
  if ((!color_ && !depth_) || !c.material) return 0;
  int drawCalls = 0;
  Draw(*c.material, c.pass, &c.m0, *fullScreenTriangle_, false, drawCalls);
  return drawCalls;
}

int GlRenderBackend::OnDrawSkybox(const Camera&) {
  if (!color_) return 0;
  static Material* sky = new Material(Shader::Find("Hidden/Skybox"));  // process lifetime
  const Material* material = RenderSettings::skybox() ? RenderSettings::skybox() : sky;
  int drawCalls = 0;
  const Matrix4x4 identity = Matrix4x4::identity();
  Draw(*material, 0, &identity, *fullScreenTriangle_, false, drawCalls);
  return drawCalls;
}

void GlRenderBackend::OnCopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier destination) {
  GlSurface* from = Resolve(source, true);
  GlSurface* to = Resolve(destination, false);
  if (!from || !to) {
    Debug::LogError("CopyTexture: the source or the destination is not allocated; nothing copied");
    return;
  }
  if (from->isDepth() != to->isDepth() || from->width() != to->width() || from->height() != to->height()) {
    Debug::LogError("CopyTexture: source and destination differ in kind or size; nothing copied");
    return;
  }
  GraphicsDevice& device = GraphicsDevice::Current();
  // Blits are clipped by the scissor rectangle, so it is lifted to copy the whole surface.
  device.SetScissor(std::nullopt);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, from->readFramebuffer()));
  GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->readFramebuffer()));
  {
    DriverTimer t(driverSeconds_);
    // Depth can only be blitted with nearest filtering, and as the sizes are equal, no pixel is
    // scaled in either case.
    GL_CHECK(glBlitFramebuffer(0, 0, from->width(), from->height(), 0, 0, to->width(), to->height(),
                               from->isDepth() ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST));
  }
  // Binding GL_FRAMEBUFFER sets the read and draw targets together, which undoes both binds above.
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous)));
}

Image GlRenderBackend::ReadScreen() {
  if (!screenColor_) return {};
  Image image;
  image.width = screenColor_->width();
  image.height = screenColor_->height();
  image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, screenColor_->readFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  // GL returns the bottom row first, while an Image starts at the top.
  image.FlipRows();
  return image;
}

// Returns an empty image when no camera has set up this texture as its target, or when its surface
// holds depth.
Image GlRenderBackend::ReadTexture(const RenderTexture& texture) {
  auto it = textureTargets_.find(texture.GetInstanceID());
  if (it == textureTargets_.end() || !it->second.first || it->second.first->isDepth()) return {};
  GlSurface& s = *it->second.first;
  Image image;
  image.width = s.width();
  image.height = s.height();
  image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, s.readFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (s.descriptor().format == RenderTextureFormat::ARGBHalf || s.descriptor().format == RenderTextureFormat::DefaultHDR) {
    // Floating-point targets are read as floats and converted here. Values outside 0 to 1 are
    // clamped and the rest rounded: 0.5 gives 128, and 2.0 gives 255.
    std::vector<float> floats(image.rgba.size());
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, floats.data());
    for (size_t i = 0; i < floats.size(); ++i)
      image.rgba[i] = std::uint8_t(std::clamp(floats[i], 0.0f, 1.0f) * 255.0f + 0.5f);
  } else {
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  image.FlipRows();
  return image;
}

}  // namespace crisp::platform
