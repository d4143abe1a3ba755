/*
 * Turns the graphics under one canvas into shared vertex and index lists plus a short list of
 * draws. A rebuild collects the graphics in hierarchy order, gives each a depth from what it
 * overlaps, sorts by depth and state, then lays out the meshes and merges neighbours that share
 * texture and clip. When only mesh contents changed, the patch path rewrites the affected ranges
 * instead, relying on the entries, offsets and order left by the last rebuild.
 */
#include "platform/ui/CanvasBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

namespace {

// The grid is centred on the canvas origin and spans 32 * 128 = 4096 units, from -2048 to 2048 on
// both axes. At x = 300, floor(2.34) + 16 gives cell 18; at x = -1, it gives 15.
constexpr float kCellSize = 128;
constexpr int kGridSide = 32;  // cells per side; rectangles beyond the grid clamp to its edge

bool SameClip(bool clippedA, const Rect& a, bool clippedB, const Rect& b) {
  return clippedA == clippedB && (!clippedA || a == b);
}

// Visits parents before children and siblings in order, so later entries in out belong on top of
// earlier ones. An inactive object cuts off its whole subtree, while a disabled nested canvas does
// not: its graphics are then gathered by the owner.
void CollectGraphics(Transform* t, const Canvas& owner, std::vector<Graphic*>& out, bool isRoot) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  if (!isRoot) {
    // A nested canvas batches its own subtree.
    if (auto* nested = go->GetComponent<Canvas>(); nested && nested->isActiveAndEnabled() && nested != &owner) return;
  }
  for (int i = 0, n = go->componentCount(); i < n; ++i)
    if (auto* g = dynamic_cast<Graphic*>(go->GetComponentAtIndex(i)); g && g->isActiveAndEnabled()) out.push_back(g);
  for (Transform* child : t->children()) CollectGraphics(child, owner, out, false);
}

// Writes the mesh's vertices in canvas space to `out` and returns their bounds.
Rect TransformMesh(const Matrix4x4& m, const VertexHelper& vh, BatchVertex* out) {
  // Without this an empty mesh would return bounds made of the infinities below.
  const auto& vs = vh.vertices();
  if (vs.empty()) return {};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const UIVertex& v : vs) {
    const Vector3 p = m.MultiplyPoint3x4(v.position);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    *out++ = {p.x, p.y, 0, v.color.r, v.color.g, v.color.b, v.color.a, v.uv0.x, v.uv0.y};
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Clamping keeps the order of coordinates, so two overlapping rectangles beyond the grid still
// share an edge cell; the cost is more pairs to test there, not missed overlaps.
int CellOf(float v) {
  const int c = static_cast<int>(std::floor(v / kCellSize)) + kGridSide / 2;
  return std::clamp(c, 0, kGridSide - 1);
}

}  // namespace

void CanvasBatcher::Refresh(Canvas& canvas) {
  const bool sameStructure = valid_ && seenStructure_ == Graphic::structureVersion() &&
                             seenTransformChanges_ == Transform::changeCount();
  if (sameStructure && TryPatch()) return;
  Rebuild(canvas);
}

void CanvasBatcher::Collect(Canvas& canvas) {
  // The list from the last walk is reused while these counts stand, but the entries below are
  // refilled each time, since a plain move changes toCanvas without changing which graphics there
  // are.
  if (collectedHierarchy_ != Transform::hierarchyChangeCount() || collectedStructure_ != Graphic::structureVersion() ||
      collectedFor_ != &canvas) {
    collectedHierarchy_ = Transform::hierarchyChangeCount();
    collectedStructure_ = Graphic::structureVersion();
    collectedFor_ = &canvas;
    scratch_.clear();
    CollectGraphics(canvas.transform(), canvas, scratch_, true);
  }
  const Canvas& root = *canvas.rootCanvas();
  const Matrix4x4 worldToCanvas = root.transform()->worldToLocalMatrix();
  entries_.resize(scratch_.size());
  stagingFirst_.resize(scratch_.size());
  staging_.clear();
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Graphic* g = scratch_[i];
    CanvasGraphicEntry& e = entries_[i];
    e.graphic = g;
    e.toCanvas = worldToCanvas * g->transform()->localToWorldMatrix();
    const RectTransform* rt = g->rectTransform();
    e.hitRect = rt ? CanvasSpace::Bounds(e.toCanvas, rt->rect()) : Rect{};
    const VertexHelper& mesh = g->mesh();
    e.version = g->verticesVersion();
    e.texture = g->mainTexture();
    e.raycastTarget = g->raycastTarget();
    e.clipped = g->clipped();
    e.clipRect = g->clipRect();
    e.drawn = !g->culled() && mesh.currentIndexCount() > 0;
    stagingFirst_[i] = static_cast<int>(staging_.size());
    if (e.drawn) {
      staging_.resize(staging_.size() + static_cast<std::size_t>(mesh.currentVertCount()));
      e.meshBounds = TransformMesh(e.toCanvas, mesh, staging_.data() + stagingFirst_[i]);
    } else {
      e.meshBounds = {};
    }
    // A mesh wholly outside its clip rectangle is dropped from drawing, though its entry stays in
    // the list. Zero-width bounds are kept whatever the overlap test says.
    if (e.drawn && e.clipped) e.drawn = e.meshBounds.Overlaps(e.clipRect) || e.meshBounds.width == 0;
    e.vertexCount = mesh.currentVertCount();
    e.indexCount = mesh.currentIndexCount();
  }
}

// Overlapping graphics that cannot share a batch end up at different depths, the later one deeper,
// so sorting within a depth cannot swap them. Say A uses texture T1, B uses T2 and overlaps A, and
// all are unclipped: A gets 0 and B gets 1. A third graphic with T1 gets 0 if it overlaps only A,
// but max(0, 1 + 1) = 2 if it also overlaps B.
void CanvasBatcher::AssignDepths() {
  if (cells_.size() != static_cast<std::size_t>(kGridSide * kGridSide)) cells_.resize(kGridSide * kGridSide);
  for (auto& cell : cells_) cell.clear();
  visited_.assign(entries_.size(), -1);
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    CanvasGraphicEntry& e = entries_[static_cast<std::size_t>(i)];
    e.depth = -1;
    if (!e.drawn) continue;
    const int cx0 = CellOf(e.meshBounds.xMin()), cx1 = CellOf(e.meshBounds.xMax());
    const int cy0 = CellOf(e.meshBounds.yMin()), cy1 = CellOf(e.meshBounds.yMax());
    int depth = 0;
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) {
        for (int j : cells_[static_cast<std::size_t>(cy * kGridSide + cx)]) {
          // A rectangle spanning several cells turns up once in each; the mark limits it to one
          // test per graphic i.
          if (visited_[static_cast<std::size_t>(j)] == i) continue;
          visited_[static_cast<std::size_t>(j)] = i;
          const CanvasGraphicEntry& o = entries_[static_cast<std::size_t>(j)];
          if (!o.meshBounds.Overlaps(e.meshBounds)) continue;
          const bool sameBatch = o.texture == e.texture && SameClip(o.clipped, o.clipRect, e.clipped, e.clipRect);
          depth = std::max(depth, o.depth + (sameBatch ? 0 : 1));
        }
      }
    e.depth = depth;
    // Entered after the search, so a graphic is not compared with itself and finds only earlier
    // ones.
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) cells_[static_cast<std::size_t>(cy * kGridSide + cx)].push_back(i);
  }
}

void CanvasBatcher::Rebuild(Canvas& canvas) {
  ++fullRebuilds_;
  // Noted before collecting, so a change made during the rebuild leaves the counts different and
  // the next refresh rebuilds again.
  seenStructure_ = Graphic::structureVersion();
  seenTransformChanges_ = Transform::changeCount();
  Collect(canvas);
  AssignDepths();

  order_.clear();
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (entries_[static_cast<std::size_t>(i)].drawn) order_.push_back(i);
  // Bringing equal texture and clip together within a depth is what lets the loop below merge
  // them. Graphics equal in every key keep hierarchy order through the stable sort, which matters
  // because they may overlap. std::less gives unrelated pointers a consistent order, which a bare
  // < does not promise.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const CanvasGraphicEntry& x = entries_[static_cast<std::size_t>(a)];
    const CanvasGraphicEntry& y = entries_[static_cast<std::size_t>(b)];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.texture != y.texture) return std::less<const GpuTexture*>()(x.texture, y.texture);
    if (x.clipped != y.clipped) return y.clipped;
    if (x.clipped) {
      if (x.clipRect.x != y.clipRect.x) return x.clipRect.x < y.clipRect.x;
      if (x.clipRect.y != y.clipRect.y) return x.clipRect.y < y.clipRect.y;
      if (x.clipRect.width != y.clipRect.width) return x.clipRect.width < y.clipRect.width;
      if (x.clipRect.height != y.clipRect.height) return x.clipRect.height < y.clipRect.height;
    }
    return false;
  });

  std::size_t vertexTotal = 0, indexTotal = 0;
  for (int i : order_) {
    CanvasGraphicEntry& e = entries_[static_cast<std::size_t>(i)];
    e.firstVertex = static_cast<int>(vertexTotal);
    e.firstIndex = static_cast<int>(indexTotal);
    vertexTotal += static_cast<std::size_t>(e.vertexCount);
    indexTotal += static_cast<std::size_t>(e.indexCount);
  }
  vertices_.resize(vertexTotal);
  indices_.resize(indexTotal);
  batches_.clear();
  for (int rank = 0; rank < static_cast<int>(order_.size()); ++rank) {
    CanvasGraphicEntry& e = entries_[static_cast<std::size_t>(order_[static_cast<std::size_t>(rank)])];
    // Here depth_ is the place in the drawing order, not the overlap depth in e.depth, which
    // several graphics may share.
    e.graphic->depth_ = rank;
    // Vertices were transformed while collecting: copy them to their place in drawing order.
    const auto entryIndex = static_cast<std::size_t>(order_[static_cast<std::size_t>(rank)]);
    std::copy_n(staging_.begin() + stagingFirst_[entryIndex], e.vertexCount,
                vertices_.begin() + e.firstVertex);
    const auto base = static_cast<std::uint32_t>(e.firstVertex);
    std::uint32_t* indexOut = indices_.data() + e.firstIndex;
    // Mesh indices count from the mesh's own first vertex: with firstVertex 8, index 2 becomes 10.
    for (std::uint32_t index : e.graphic->mesh().indices()) *indexOut++ = base + index;
    // Only the last batch is compared, so drawing order holds. A match may cross from one depth to
    // the next: 6 indices followed by 12 become one draw of 18.
    if (!batches_.empty() && batches_.back().texture == e.texture &&
        SameClip(batches_.back().clipped, batches_.back().clipRect, e.clipped, e.clipRect)) {
      batches_.back().indexCount += e.indexCount;
    } else {
      batches_.push_back({e.texture, e.clipped, e.clipRect, e.firstIndex, e.indexCount});
    }
  }
  for (CanvasGraphicEntry& e : entries_)
    if (!e.drawn) e.graphic->depth_ = -1;
  valid_ = true;
  ++contentVersion_;
}

// Returning false partway is allowed even though earlier entries were already rewritten, because
// Refresh then rebuilds every list. On success the offsets and batches stay as they were, which is
// why the counts, texture and clip must match exactly.
bool CanvasBatcher::TryPatch() {
  bool changed = false;
  for (CanvasGraphicEntry& e : entries_) {
    Graphic* g = e.graphic;
    if (g->verticesVersion() == e.version) continue;
    // Anything that could move the graphic between batches or change the overlaps needs a rebuild.
    const VertexHelper& mesh = g->mesh();
    const bool drawn = !g->culled() && mesh.currentIndexCount() > 0;
    if (drawn != e.drawn || g->mainTexture() != e.texture || !SameClip(g->clipped(), g->clipRect(), e.clipped, e.clipRect) ||
        mesh.currentVertCount() != e.vertexCount || mesh.currentIndexCount() != e.indexCount)
      return false;
    if (drawn) {
      // Transform into place; a mesh that changed its bounds may change overlaps: rebuild.
      staging_.resize(std::max(staging_.size(), static_cast<std::size_t>(e.vertexCount)));
      if (!(TransformMesh(e.toCanvas, mesh, staging_.data()) == e.meshBounds)) return false;
      std::copy_n(staging_.begin(), e.vertexCount, vertices_.begin() + e.firstVertex);
      // Indices are rewritten too, since a mesh may join its vertices differently while both
      // counts stay the same.
      const auto base = static_cast<std::uint32_t>(e.firstVertex);
      std::uint32_t* indexOut = indices_.data() + e.firstIndex;
      for (std::uint32_t index : mesh.indices()) *indexOut++ = base + index;
    }
    e.version = g->verticesVersion();
    ++patchedGraphics_;
    changed = true;
  }
  if (changed) ++contentVersion_;
  return true;
}

}  // namespace crisp::platform::ui
