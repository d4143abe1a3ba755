/*
 * Turns a screen point into hits by testing it against the graphics the canvas batcher has
 * collected. Raycast picks the active canvases that answer to this raycaster; RaycastCanvas moves
 * the point into canvas space and filters the entries by bounds, exact rectangle, clipping and the
 * graphic's own test. Hits are appended to the caller's list, which is not cleared.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

void GraphicRaycaster::OnEnable() { Graphic::NoteStructureChange(); }
void GraphicRaycaster::OnDisable() { Graphic::NoteStructureChange(); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) {
  Canvas* own = canvas();
  if (!own || !own->isActiveAndEnabled() || !isActiveAndEnabled()) return;
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->responsibleRaycaster() == this) RaycastCanvas(*c, screenPoint, out);
}

void GraphicRaycaster::RaycastCanvas(Canvas& c, Vector2 screenPoint, std::vector<RaycastResult>& out) {
  if (c.renderMode() == RenderMode::WorldSpace) return;
  c.Refresh();
  const Vector3 local = c.screenToCanvas().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
  const Vector2 p{local.x, local.y};
  const auto& entries = c.batcher().entries();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const CanvasGraphicEntry& e = entries[static_cast<std::size_t>(i)];
    if (!e.hitRect.Contains(p) || !e.raycastTarget) continue;
    Graphic* g = e.graphic;
    // Rotated or skewed rectangles: the bounds passed, now the rectangle itself.
    const Matrix4x4& m = e.toCanvas;
    // Non-zero off-diagonal terms mean turned or sheared axes, where the bounding box is larger
    // than the shape: a square turned by 45 degrees fills only half of its box.
    if (m(0, 1) != 0 || m(1, 0) != 0) {
      const RectTransform* rt = g->rectTransform();
      const Vector3 inRect = m.inverse().MultiplyPoint3x4({p.x, p.y, 0});
      if (!rt || !rt->rect().Contains({inRect.x, inRect.y})) continue;
    }
    if (g->culled() || (e.clipped && !e.clipRect.Contains(p)) || !g->Raycast(screenPoint)) continue;
    RaycastResult hit;
    hit.gameObject = g->gameObject();
    hit.graphic = g;
    hit.module = this;
    hit.sortingOrder = c.renderOrder();
    hit.drawRank = c.drawRank();
    // The entry's index is the depth, so hits on one canvas have distinct depths that rise in
    // entry order.
    hit.depth = i;
    hit.screenPosition = screenPoint;
    out.push_back(hit);
  }
}

}  // namespace crisp::platform::ui
