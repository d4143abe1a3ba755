// Graphic: base of the UI components that draw something inside their UI rectangle (images, raw
// images, text labels). It holds the tint colour and the hit-target flag, builds its mesh in its
// own rectangle's space when its vertices are dirty (OnPopulateMesh, then every enabled mesh
// effect on the object), and names the texture it samples (none: plain white).
//
// Main thread only, like every component. The mesh returned by mesh() stays valid until the next
// change of the graphic.
#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UIVertex.h"

namespace crisp::platform {
class GpuTexture;
}

namespace crisp::platform::ui {

class Canvas;

class Graphic : public UIBehaviour {
 public:
  // RGBA tint, gamma space; white by default.
  Color color() const { return color_; }
  // A changed colour marks the vertices dirty; setting the same colour does nothing.
  void SetColor(Color color);

  // A tint multiplied into the vertex colours, on top of color(): what selectables animate, so
  // the colour a designer set stays as it is.
  Color crossFadeColor() const { return crossFade_; }
  void SetCrossFadeColor(Color tint);

  // Whether pointer hit-tests see this graphic.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) {
    if (value == raycastTarget_) return;
    raycastTarget_ = value;
    NoteStructureChange();  // hit caches hold the flag
  }

  // Counts vertex invalidations: a renderer rebuilds the mesh when it differs from the last seen.
  std::uint32_t verticesVersion() const { return verticesVersion_; }
  // The geometry or its colours changed; the mesh is rebuilt before the next drawing.
  // Versions come from one counter, so no two graphics ever share one by chance.
  virtual void SetVerticesDirty() { verticesVersion_ = ++versionCounter_; }
  // The texture changed; batches are rebuilt.
  void SetMaterialDirty() { SetVerticesDirty(); }

  // Changes whenever a graphic or canvas is enabled, disabled or destroyed anywhere, so batch
  // caches know their set of graphics is still the same.
  static std::uint64_t structureVersion() { return structureVersion_; }
  static void NoteStructureChange() { ++structureVersion_; }
  // Changes whenever any graphic's vertices change.
  static std::uint32_t vertexChanges() { return versionCounter_; }

  // The texture sampled by the mesh's uv0; null draws with plain white.
  virtual const GpuTexture* mainTexture() const { return nullptr; }

  // The nearest enabled canvas above (or on) this object; null outside a canvas. Cached until the
  // hierarchy or an enabled state changes.
  Canvas* canvas() const;
  // Position in drawing order on its canvas (set at each batch rebuild); -1 when not drawn.
  int depth() const { return depth_; }

  // The mesh in the rectangle's local space, rebuilt first when dirty.
  const VertexHelper& mesh();
  // Whether a pointer at `screenPoint` inside the rectangle counts as a hit (beyond the
  // rectangle test the raycaster makes); true by default.
  virtual bool Raycast(Vector2 screenPoint) const;

  // Clipping state set by the masks and read by the batcher: the canvas-space clip rectangle, and
  // whether the graphic lies wholly outside it (then it is not drawn and not hit).
  bool clipped() const { return clipValid_; }
  Rect clipRect() const { return clipRect_; }
  bool culled() const { return culled_; }

 protected:
  Graphic() = default;
  // Whether the mesh depends on something that changed without a dirty call (a label's canvas
  // scale); checked before each use of the mesh.
  virtual bool MeshOutdated() const { return false; }
  // Fills `vh` with this graphic's vertices; the default is one quad over the rectangle in the
  // graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { NoteStructureChange(); }

  void SetClipState(Rect rect, bool valid) {
    clipRect_ = rect;
    clipValid_ = valid;
  }
  void SetCulled(bool culled) { culled_ = culled; }

 private:
  friend void RegisterUITypes();
  friend class CanvasBatcher;
  Color color_ = Color::white();
  Color crossFade_ = Color::white();
  bool raycastTarget_ = true;
  static inline std::uint32_t versionCounter_ = 0;
  static inline std::uint64_t structureVersion_ = 0;
  std::uint32_t verticesVersion_ = ++versionCounter_;
  std::uint32_t meshVersion_ = 0;
  VertexHelper mesh_;
  Rect meshRect_;
  mutable Canvas* canvas_ = nullptr;
  mutable std::uint64_t canvasHierarchy_ = ~0ull, canvasStructure_ = ~0ull;
  int depth_ = -1;
  Rect clipRect_;
  bool clipValid_ = false;
  bool culled_ = false;
};

}  // namespace crisp::platform::ui
