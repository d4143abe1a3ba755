// Screen points onto UI rectangles, for the input components.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/RectTransform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace crisp {

class ScreenPointKit {
 public:
  // The world point on `rect`'s plane under `screenPoint`, seen by `camera`. Without a camera
  // (screen-overlay canvases) world space is screen pixels, so the point keeps the rectangle's
  // depth. Canvases drawn by a camera would need its projection, which the engine layer does not
  // offer yet: false then, and the caller leaves things where they are.
  static bool ScreenPointToWorldPointInRectangle(const platform::RectTransform* rect, platform::Vector2 screenPoint,
                                                 const platform::Component* camera, platform::Vector3& world) {
    if (rect == nullptr || camera != nullptr) return false;
    world = {screenPoint.x, screenPoint.y, rect->position().z};
    return true;
  }
};

}  // namespace crisp
