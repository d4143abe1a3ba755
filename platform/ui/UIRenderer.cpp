/*
 * Draws the canvases that are not in world space into a render target, one draw call per batch.
 * Render sets the shared device state, asks for the drawing order, drops stale meshes, then
 * refreshes and draws each canvas in turn. DrawCanvas uploads geometry only when it has changed
 * and reuses the mesh otherwise. Canvas positions go to screen pixels and then to clip space,
 * while clip rectangles go to target pixels.
 */
#include "platform/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/Contract.h"
#include "platform/core/Transform.h"
#include "platform/graphics/GpuMesh.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/GpuShader.h"
#include "platform/graphics/GpuTexture.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/CanvasSpace.h"

namespace crisp::platform::ui {

namespace {

constexpr const char* kVertexSource = R"(#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv0;
uniform mat4 u_canvasToClip;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv0;
  gl_Position = u_canvasToClip * vec4(a_position, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_mainTexture;
out vec4 o_color;
void main() {
  o_color = v_color * texture(u_mainTexture, v_uv);
}
)";

// Screen pixels (origin lower-left) to clip space.
Matrix4x4 ScreenToClip() {
  // A width of 1920 gives a scale of 2/1920 and an offset of -1: x = 0 lands at -1, 960 at 0 and
  // 1920 at 1.
  Matrix4x4 m = Matrix4x4::identity();
  m(0, 0) = 2.0f / static_cast<float>(Screen::width());
  m(1, 1) = 2.0f / static_cast<float>(Screen::height());
  m(0, 3) = -1;
  m(1, 3) = -1;
  return m;
}

}  // namespace

UIRenderer::UIRenderer() : device_(GraphicsDevice::Current()) {
  std::string error;
  shader_ = GpuShader::Compile("UI/Default", kVertexSource, kFragmentSource, &error);
  Expect(shader_ != nullptr, "the built-in UI shader must compile");
  // White times the vertex colour is the vertex colour, so untextured batches can use the same
  // shader.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = GpuTexture::FromRgba8("UI/White", 1, 1, white);
}

UIRenderer::~UIRenderer() = default;

void UIRenderer::Render(GpuRenderTarget& target, const Color* clear) {
  device_.SetRenderTarget(&target);
  if (clear) device_.Clear(*clear);
  RenderState state;
  state.blend = BlendMode::Alpha;
  device_.SetRenderState(state);
  drawCalls_ = 0;
  Canvas::SortedForDrawing(order_);
  // Forget the meshes of canvases that are gone or disabled.
  for (auto it = meshes_.begin(); it != meshes_.end();)
    it = std::find(order_.begin(), order_.end(), it->first) == order_.end() ? meshes_.erase(it) : std::next(it);
  for (Canvas* canvas : order_) {
    if (canvas->renderMode() == RenderMode::WorldSpace) continue;  // drawn by cameras
    // Must come before DrawCanvas, which reads the canvas's batches.
    canvas->Refresh();
    DrawCanvas(*canvas, target);
  }
  // Keeps the last batch's clip from limiting later drawing on this device.
  device_.SetScissor(std::nullopt);
}

void UIRenderer::DrawCanvas(Canvas& canvas, GpuRenderTarget& target) {
  CanvasBatcher& batcher = canvas.batcher();
  if (batcher.batches().empty()) return;
  CanvasMesh& slot = meshes_[&canvas];
  if (!slot.mesh) slot.mesh = std::make_unique<GpuMesh>("UI canvas " + canvas.name());
  // Meshes are keyed by canvas address, which a new canvas can reuse, so the serial is compared
  // along with the content version.
  if (slot.uploaded != batcher.contentVersion() || slot.canvasSerial != canvas.serial()) {
    slot.canvasSerial = canvas.serial();
    slot.mesh->SetVertices(std::span<const BatchVertex>(batcher.vertices()));
    slot.mesh->SetIndices(std::span<const std::uint32_t>(batcher.indices()));
    slot.uploaded = batcher.contentVersion();
  }
  const Matrix4x4 canvasToScreen = canvas.rootCanvas()->transform()->localToWorldMatrix();
  shader_->SetMatrix("u_canvasToClip", ScreenToClip() * canvasToScreen);
  shader_->SetInt("u_mainTexture", 0);
  // Clip bounds are in screen pixels but the scissor takes target pixels: a 960-wide target on a
  // 1920-wide screen gives 0.5.
  const float sx = static_cast<float>(target.width()) / static_cast<float>(Screen::width());
  const float sy = static_cast<float>(target.height()) / static_cast<float>(Screen::height());
  for (const UIBatch& batch : batcher.batches()) {
    if (batch.clipped) {
      const Rect px = CanvasSpace::Bounds(canvasToScreen, batch.clipRect);
      // Rounds edges, not sizes, so clips that share an edge meet exactly: 100 to 301 at 0.5
      // becomes 50 to 151, a width of 101.
      const int x0 = static_cast<int>(std::lround(px.xMin() * sx)), y0 = static_cast<int>(std::lround(px.yMin() * sy));
      const int x1 = static_cast<int>(std::lround(px.xMax() * sx)), y1 = static_cast<int>(std::lround(px.yMax() * sy));
      device_.SetScissor(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    } else {
      device_.SetScissor(std::nullopt);
    }
    device_.BindTexture(0, batch.texture ? batch.texture : white_.get());
    device_.Draw(*slot.mesh, *shader_, batch.firstIndex, batch.indexCount);
    ++drawCalls_;
  }
}

}  // namespace crisp::platform::ui
