// The device side of rendering: carries out a submitted frame of commands. The base class keeps
// what every device shares (global shader state, the temporary render textures by id, draw
// statistics) and hands the device-specific work to the virtual hooks; the OpenGL ES device and
// the test devices derive from it. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/render/RenderCommand.h"

namespace crisp::platform {

class Camera;
class Mesh;
class Material;

// One mesh draw resolved by the context: which renderer, mesh, material and shader pass.
struct DrawItem {
  std::uint64_t sortKey = 0;
  int rendererIndex = -1;  // registry index (its matrix is the registry's)
  const Mesh* mesh = nullptr;
  int subMesh = 0;  // which of the mesh's index ranges
  const Material* material = nullptr;
  int pass = 0;
};

// What a context hands to the device at submit.
struct RenderFrame {
  std::span<const RenderCommand> commands;
  std::span<const Vector4> vectors;
  std::span<const Matrix4x4> matrices;
  std::span<const DrawItem> drawItems;
};

struct TemporaryTexture {
  int id = 0;
  RenderTextureDescriptor descriptor;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  void Execute(const RenderFrame& frame);

  // Temporaries allocated now (by id), and how many were still held when a frame ended.
  const std::vector<TemporaryTexture>& temporaries() const { return temporaries_; }
  const TemporaryTexture* FindTemporary(int id) const;
  int temporariesLeftAtFrameEnd() const { return leftAtFrameEnd_; }
  int drawCalls() const { return drawCalls_; }
  void ResetStatistics() { drawCalls_ = 0; }
  bool invertCulling() const { return invertCulling_; }

 protected:
  // The device's answers to the commands. Global state (keywords, global values, view and
  // projection) is already applied to ShaderGlobals when these run.
  virtual void OnSetupCamera(const Camera&) {}
  virtual void OnSetRenderTarget(const RenderCommand&) {}
  virtual void OnSetViewport(Rect) {}
  virtual void OnClear(bool depth, bool color, Vector4 colour, float depthValue) { (void)depth, (void)color, (void)colour, (void)depthValue; }
  virtual void OnAllocateTemporary(const TemporaryTexture&) {}
  virtual void OnReleaseTemporary(const TemporaryTexture&) {}
  // Returns the draw calls issued.
  virtual int OnDrawItems(std::span<const DrawItem>, bool shadows) { (void)shadows; return 0; }
  virtual int OnDrawProcedural(const RenderCommand&) { return 0; }
  virtual int OnDrawSkybox(const Camera&) { return 0; }
  virtual void OnCopyTexture(RenderTargetIdentifier, RenderTargetIdentifier) {}
  virtual void OnSample(bool begin, int nameId) { (void)begin, (void)nameId; }
  virtual void OnFrameBegin() {}
  virtual void OnFrameEnd() {}

 private:
  void Allocate(int id, const RenderTextureDescriptor& d);
  void Release(int id);

  std::vector<TemporaryTexture> temporaries_;
  int leftAtFrameEnd_ = 0;
  int drawCalls_ = 0;
  bool invertCulling_ = false;
};

}  // namespace crisp::platform
