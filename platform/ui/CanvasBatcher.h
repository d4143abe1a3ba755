// Batching of one canvas: its graphics' meshes gathered into one vertex and index list in the root
// canvas's space, cut into as few draws as order allows.
//
// Each graphic gets a depth: one more than the deepest earlier graphic it overlaps that draws with
// another texture or clip rectangle (the same depth when they share both). Graphics are then
// drawn by depth, and within a depth grouped by texture and clip rectangle, so a canvas needs
// about one draw per texture and mask wherever overlaps allow, and overlapping graphics still draw
// in hierarchy order.
//
// Refresh compares with the previous frame: when nothing moved and no graphic came or went, the
// changed graphics are re-filled in place (their vertex ranges are rewritten); otherwise the
// batches are rebuilt. Nothing is allocated in steady state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"

namespace crisp::platform {
class GpuTexture;
}

namespace crisp::platform::ui {

class Canvas;
class Graphic;

// One vertex as drawn: canvas-space position, colour, uv0 (the GPU layout PositionColorUV).
struct BatchVertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

struct UIBatch {
  const GpuTexture* texture = nullptr;  // null: plain white
  bool clipped = false;
  Rect clipRect;  // canvas space, when clipped
  int firstIndex = 0;
  int indexCount = 0;
};

// What the raycaster needs of one graphic, in hierarchy order.
struct CanvasGraphicEntry {
  Graphic* graphic = nullptr;
  std::uint32_t version = 0;
  Matrix4x4 toCanvas;
  Rect hitRect;     // the rectangle's bounds in canvas space
  Rect meshBounds;  // the mesh's bounds in canvas space (for overlap)
  const GpuTexture* texture = nullptr;
  bool drawn = false;
  bool raycastTarget = false;
  bool clipped = false;
  Rect clipRect;
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  int depth = 0;
};

class CanvasBatcher {
 public:
  void Refresh(Canvas& canvas);
  // Forces a full rebuild at the next refresh.
  void Invalidate() { valid_ = false; }

  const std::vector<UIBatch>& batches() const { return batches_; }
  const std::vector<BatchVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<CanvasGraphicEntry>& entries() const { return entries_; }
  // Changes whenever vertices or indices change (the renderer re-uploads then).
  std::uint64_t contentVersion() const { return contentVersion_; }
  int fullRebuilds() const { return fullRebuilds_; }
  int patchedGraphics() const { return patchedGraphics_; }

 private:
  void Collect(Canvas& canvas);
  void Rebuild(Canvas& canvas);
  bool TryPatch();
  void AssignDepths();

  std::vector<CanvasGraphicEntry> entries_;
  std::vector<Graphic*> scratch_;
  std::vector<int> order_;  // entries in drawing order
  std::vector<UIBatch> batches_;
  std::vector<BatchVertex> vertices_;
  std::vector<BatchVertex> staging_;  // every graphic's vertices in canvas space, hierarchy order
  std::vector<int> stagingFirst_;     // where each entry's vertices start in staging_
  std::vector<std::uint32_t> indices_;
  // Overlap grid: cells of graphics (entry indices) for the depth pass.
  std::vector<std::vector<int>> cells_;
  std::vector<int> visited_;
  bool valid_ = false;
  std::uint64_t seenTransformChanges_ = 0;
  std::uint64_t seenStructure_ = 0;
  // The graphics found by the last walk of the hierarchy, reused while no parent, sibling order
  // or enabled state changed.
  std::uint64_t collectedHierarchy_ = ~0ull, collectedStructure_ = ~0ull;
  const Canvas* collectedFor_ = nullptr;
  std::uint64_t contentVersion_ = 0;
  int fullRebuilds_ = 0;
  int patchedGraphics_ = 0;
};

}  // namespace crisp::platform::ui
