// Draws the enabled canvases through the graphics device, in drawing order (Canvas::
// SortedForDrawing), one draw per batch with the batch's texture and its clip rectangle as the
// scissor. Screen-space canvases map the screen (Screen::width/height) onto the whole of the
// current render target.
//
// Main thread only; needs an open GraphicsDevice for its whole life. Keeps one GPU mesh per
// canvas, re-uploaded only when the canvas's batches changed.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Color.h"

namespace crisp::platform {
class GpuMesh;
class GpuRenderTarget;
class GpuShader;
class GpuTexture;
class GraphicsDevice;
}  // namespace crisp::platform

namespace crisp::platform::ui {

class Canvas;

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Refreshes and draws every canvas into `target` (cleared first to `clear` when given).
  void Render(GpuRenderTarget& target, const Color* clear = nullptr);
  // Draw calls of the last Render.
  int drawCalls() const { return drawCalls_; }

  // The shared white texture graphics without a texture draw with.
  const GpuTexture& whiteTexture() const { return *white_; }

 private:
  struct CanvasMesh {
    std::unique_ptr<GpuMesh> mesh;
    std::uint64_t uploaded = ~0ull;
    std::uint64_t canvasSerial = 0;
  };
  void DrawCanvas(Canvas& canvas, GpuRenderTarget& target);

  GraphicsDevice& device_;
  std::unique_ptr<GpuShader> shader_;
  std::unique_ptr<GpuTexture> white_;
  std::unordered_map<const Canvas*, CanvasMesh> meshes_;
  std::vector<Canvas*> order_;
  int drawCalls_ = 0;
};

}  // namespace crisp::platform::ui
