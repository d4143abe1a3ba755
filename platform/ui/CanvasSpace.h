// Conversions between a UI rectangle and its root canvas's local space ("canvas space"), where
// batches, clip rectangles and hit rectangles live.
#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace crisp::platform {
class RectTransform;
class Transform;
}  // namespace crisp::platform

namespace crisp::platform::ui {

class Canvas;

class CanvasSpace {
 public:
  // From the transform's local space into the root canvas's local space.
  static Matrix4x4 ToCanvas(const Transform& t, const Canvas& root);
  // The bounding rectangle of `rect` in the root canvas's space.
  static Rect RectInCanvas(const RectTransform& rect, const Canvas& root);
  static Rect Bounds(const Matrix4x4& toCanvas, const Rect& local);
  static Rect Intersect(const Rect& a, const Rect& b);
  // A screen point (pixels, origin lower-left) in the transform's local space, for screen-space
  // canvases (their world space is the screen).
  static Vector2 ScreenToLocal(const Transform& t, Vector2 screenPoint);
};

}  // namespace crisp::platform::ui
