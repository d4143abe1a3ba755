/*
 * Carries rectangles and points between a transform's local space, the root canvas's space and the
 * screen, and intersects rectangles.
 */
#include "platform/ui/CanvasSpace.h"

#include <algorithm>

#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"

namespace crisp::platform::ui {

// Goes through world space: the right-hand matrix applies first.
Matrix4x4 CanvasSpace::ToCanvas(const Transform& t, const Canvas& root) {
  return root.transform()->worldToLocalMatrix() * t.localToWorldMatrix();
}

Rect CanvasSpace::Bounds(const Matrix4x4& m, const Rect& r) {
  const Vector3 corners[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
                              m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
  // Any corner can be the extreme one once the matrix rotates or mirrors, so all four are
  // compared.
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect CanvasSpace::RectInCanvas(const RectTransform& rect, const Canvas& root) {
  return Bounds(ToCanvas(rect, root), rect.rect());
}

Vector2 CanvasSpace::ScreenToLocal(const Transform& t, Vector2 screenPoint) {
  const Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  return {local.x, local.y};
}

Rect CanvasSpace::Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that miss each other give zero size, not a negative one: spans 0..10 and 20..30
  // give x0 20 and x1 10, which becomes 20..20.
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}  // namespace crisp::platform::ui
