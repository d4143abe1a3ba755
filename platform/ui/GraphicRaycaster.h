// The hit test of a canvas: which of its graphics (and those of nested canvases without a
// raycaster of their own) lie under a screen point. Disabling it keeps the canvas visible but
// deaf to pointers.
#pragma once

#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
 public:
  GraphicRaycaster() = default;
  // Appends the hits at `screenPoint` (unsorted; the event system sorts all raycasters' hits).
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out);
  // The hits on one canvas this raycaster answers for.
  void RaycastCanvas(Canvas& canvas, Vector2 screenPoint, std::vector<RaycastResult>& out);
  Canvas* canvas() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace crisp::platform::ui
