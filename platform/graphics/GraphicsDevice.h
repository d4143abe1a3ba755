// The graphics device: one OpenGL ES 3.0 context through EGL, made current on the thread that
// opens it (the main thread) and used only there.
//
// Headless by default: EGL's surfaceless platform (Mesa's software rasterizer without a display or
// GPU), so everything is drawn into offscreen render targets and read back as images. A desktop
// window (DesktopWindow) presents a target's pixels when a display exists.
//
// Ownership: Open() creates the device once per process; it lives until Close(). Textures, meshes,
// shaders and render targets must be destroyed before Close(). The device tracks the state it set
// (target, viewport, scissor, blend/depth/stencil, program, textures) and skips redundant calls.
//
// In authoring builds each GL call is followed by an error check that logs the call's name
// (see GlCheck.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/graphics/RenderState.h"
#include "platform/math/Color.h"
#include "platform/math/VectorInt.h"

namespace crisp::platform {

class GpuMesh;
class GpuRenderTarget;
class GpuShader;
class GpuTexture;

// A pixel rectangle on a target, origin at the lower-left (GL's convention).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct DeviceStats {
  int drawCalls = 0;
  int vertices = 0;     // vertices (or indices) submitted
  int stateChanges = 0; // program, texture and fixed-function changes actually sent
};

class GraphicsDevice {
 public:
  static constexpr int kTextureUnits = 8;

  // Creates the device on first call (on the calling thread, which becomes its owner) and returns
  // it; later calls return the same one. Null when EGL gives no ES 3 context, with the reason in
  // `error` and in the log.
  static GraphicsDevice* Open(std::string* error = nullptr);
  // Destroys the device and its context. GPU objects still alive afterwards are a caller's bug.
  static void Close();
  static bool Exists() { return instance_ != nullptr; }
  // The open device; calling it with none open is a caller's bug.
  static GraphicsDevice& Current();

  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // "Mesa/X.org llvmpipe (...)" and the like.
  const std::string& renderer() const { return renderer_; }
  int maxTextureSize() const { return maxTextureSize_; }

  // Null: no target (headless contexts have no default framebuffer; drawing then goes nowhere).
  // Also sets the viewport to the whole target and turns the scissor off.
  void SetRenderTarget(GpuRenderTarget* target);
  GpuRenderTarget* renderTarget() const { return target_; }
  void SetViewport(PixelRect viewport);
  PixelRect viewport() const { return viewport_; }
  // Nothing: the scissor test is off.
  void SetScissor(std::optional<PixelRect> scissor);
  void SetRenderState(const RenderState& state);
  const RenderState& renderState() const { return state_; }

  // Clears the chosen buffers of the current target inside the scissor (when set), whatever the
  // current write masks say.
  void Clear(std::optional<Color> color, std::optional<float> depth = 1.0f, std::optional<int> stencil = 0);

  void BindTexture(int unit, const GpuTexture* texture);
  void UseShader(const GpuShader& shader);
  // Draws `count` indices (or vertices) from `first`; count -1 draws the rest.
  void Draw(const GpuMesh& mesh, const GpuShader& shader, int first = 0, int count = -1);

  const DeviceStats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

  // Waits until the GPU has finished every command sent so far.
  void Finish();

  // Contract check used by every GPU object: the device is used only on its owner thread.
  void RequireOwnerThread(std::string_view what) const;

  // Bookkeeping for objects being destroyed, so no stale handle stays bound.
  void ForgetTexture(std::uint32_t handle);
  // Binds a texture on the active unit for uploads and parameter changes, keeping the cache true.
  void BindForEditing(std::uint32_t handle);
  void ForgetShader(const GpuShader* shader);
  void ForgetRenderTarget(const GpuRenderTarget* target);
  // Rebinds the current target after an object bound its own framebuffer.
  void RestoreRenderTarget();

 private:
  GraphicsDevice() = default;
  ~GraphicsDevice();
  bool Initialise(std::string& error);
  void ApplyRenderState(const RenderState& state, bool force);

  static inline GraphicsDevice* instance_ = nullptr;

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  std::thread::id owner_;
  std::string renderer_;
  int maxTextureSize_ = 0;

  GpuRenderTarget* target_ = nullptr;
  PixelRect viewport_;
  std::optional<PixelRect> scissor_;
  RenderState state_;
  std::uint32_t program_ = 0;
  std::array<std::uint32_t, kTextureUnits> textures_{};
  int activeUnit_ = 0;
  DeviceStats stats_;
};

}  // namespace crisp::platform
