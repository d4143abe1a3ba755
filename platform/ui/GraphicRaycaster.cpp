#include "platform/ui/GraphicRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

namespace {

// The canvas whose raycaster answers for `c`: the first from `c` upwards with an enabled one.
const GraphicRaycaster* ResponsibleRaycaster(const Canvas* c) {
  for (; c; c = c->parentCanvas())
    if (auto* r = c->GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled()) return r;
  return nullptr;
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) {
  Canvas* own = canvas();
  if (!own || !own->isActiveAndEnabled() || !isActiveAndEnabled()) return;
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (c != own && ResponsibleRaycaster(c) != this) continue;
    if (c->renderMode() == RenderMode::WorldSpace) continue;
    c->Refresh();
    const Vector3 local = c->rootCanvas()->transform()->worldToLocalMatrix().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    const Vector2 p{local.x, local.y};
    const auto& entries = c->batcher().entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      const CanvasGraphicEntry& e = entries[static_cast<std::size_t>(i)];
      Graphic* g = e.graphic;
      if (!g->raycastTarget() || g->culled()) continue;
      if (!e.hitRect.Contains(p)) continue;
      if (e.clipped && !e.clipRect.Contains(p)) continue;
      if (!g->Raycast(screenPoint)) continue;
      RaycastResult hit;
      hit.gameObject = g->gameObject();
      hit.graphic = g;
      hit.module = this;
      hit.sortingOrder = c->renderOrder();
      hit.drawRank = c->drawRank();
      hit.depth = i;
      hit.screenPosition = screenPoint;
      out.push_back(hit);
    }
  }
}

}  // namespace crisp::platform::ui
