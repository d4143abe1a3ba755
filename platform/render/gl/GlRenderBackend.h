// The render pipeline's device: executes submitted frames on the OpenGL ES 3 graphics device
// (headless by default), so every camera's picture can be read back and written as a PNG.
//
// It owns the screen (the default target, Display-sized, sRGB colour with depth), the pooled
// temporary render textures, the GPU copies of meshes and textures, and one compiled program per
// shader pass and keyword variant. A pass that does not compile is reported once (the error names
// the shader, the stage and the line) and its draws are skipped; the frame goes on.
//
// Main thread only (the device's thread). The GraphicsDevice must stay open while it lives.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/GpuMesh.h"
#include "platform/graphics/GpuShader.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/image/Image.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlSurface.h"

namespace crisp::platform {

class MaterialPropertyBlock;
class RenderTexture;
class Shader;
struct ShaderPass;
class Texture2D;

class GlRenderBackend : public RenderBackend {
 public:
  // Opens the graphics device when needed; null (with the reason) when there is none.
  static std::unique_ptr<GlRenderBackend> Create(std::string* error = nullptr);
  ~GlRenderBackend() override;

  // The screen's pixels as they are now (rows top to bottom).
  Image ReadScreen();
  // A camera target texture's pixels; empty when it was never drawn.
  Image ReadTexture(const RenderTexture& texture);
  // Time spent inside GL calls of the last frame (seconds), for the frame benchmark.
  double lastFrameDriverSeconds() const { return driverSeconds_; }
  bool hdrSupported() const { return hdrSupported_; }

 protected:
  void OnFrameBegin() override;
  void OnFrameEnd() override;
  void OnSetupCamera(const Camera& camera) override;
  void OnSetRenderTarget(const RenderCommand& c) override;
  void OnSetViewport(Rect viewport) override;
  void OnClear(bool depth, bool color, Vector4 colour, float depthValue) override;
  void OnAllocateTemporary(const TemporaryTexture& t) override;
  void OnReleaseTemporary(const TemporaryTexture& t) override;
  int OnDrawItems(std::span<const DrawItem> items, bool shadows) override;
  int OnDrawProcedural(const RenderCommand& c) override;
  int OnDrawSkybox(const Camera& camera) override;
  void OnCopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier destination) override;

 private:
  struct Uniform {
    GLint location;
    GLenum type;
    GLint size;
    int propertyId;
  };
  struct Program {
    std::unique_ptr<GpuShader> shader;  // null: failed, reported once
    std::vector<Uniform> uniforms;
  };
  struct CameraTargets {
    GlSurface* color = nullptr;
    GlSurface* depth = nullptr;
  };

  GlRenderBackend();
  Program* ProgramFor(const Shader& shader, int passIndex, const Material* material);
  GlSurface* Resolve(RenderTargetIdentifier id, bool forReading);
  CameraTargets TargetsOf(const Camera* camera);
  void BindTargets(GlSurface* color, GlSurface* depth);
  GpuMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(const Texture* texture, bool shadowSampler);
  void BindUniforms(Program& program, const Material* material, const Matrix4x4* objectToWorld, bool& ok,
                    const MaterialPropertyBlock* block = nullptr);
  void ApplyPassState(const ShaderPass& pass, bool shadows);
  void Draw(const Material& material, int passIndex, const Matrix4x4* objectToWorld, const GpuMesh& mesh, bool shadows,
            int& drawCalls, const MaterialPropertyBlock* block = nullptr);

  bool hdrSupported_ = false;
  std::unique_ptr<GlSurface> screenColor_, screenDepth_;
  // Held temporaries by property id (a few per frame: a flat list allocates nothing per frame).
  std::vector<std::pair<int, std::unique_ptr<GlSurface>>> temporaries_;
  GlSurface* FindTemporarySurface(int id) const;
  std::vector<std::unique_ptr<GlSurface>> pool_;                       // released, for reuse
  std::map<std::int64_t, std::pair<std::unique_ptr<GlSurface>, std::unique_ptr<GlSurface>>> textureTargets_;  // by instance id
  std::map<std::pair<GLuint, GLuint>, GLuint> framebuffers_;  // (colour, depth) -> framebuffer
  std::map<std::tuple<const Shader*, int, std::uint64_t>, Program> programs_;
  std::unordered_map<const Mesh*, std::pair<std::uint32_t, std::unique_ptr<GpuMesh>>> meshes_;
  std::unordered_map<std::int64_t, std::pair<std::uint32_t, std::unique_ptr<GpuTexture>>> textures_;  // by instance id
  std::unique_ptr<GpuMesh> fullScreenTriangle_;
  std::unique_ptr<GpuTexture> greyTexture_;
  std::unique_ptr<GlSurface> unshadowedMap_;  // depth 1 everywhere: nothing in shadow

  // The index range of the sub-mesh being drawn; every other draw takes the whole mesh.
  struct IndexRange {
    int first = 0;
    int count = -1;
  } indexRange_;
  const Camera* camera_ = nullptr;
  GlSurface* color_ = nullptr;
  GlSurface* depth_ = nullptr;
  Rect viewport_;
  GLint savedTextures_[8] = {};
  GLint savedActiveUnit_ = GL_TEXTURE0;
  double driverSeconds_ = 0;
};

}  // namespace crisp::platform
