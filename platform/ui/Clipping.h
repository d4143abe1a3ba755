// Rectangular clipping: anything that can be clipped by a RectMask2D implements IClippable and
// registers with the mask above it. At each canvas refresh the mask hands every registered
// clippable its canvas-space rectangle and whether that rectangle is valid, lets it cull itself,
// and tells it the edge softness.
#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace crisp::platform {
class GameObject;
class RectTransform;
}  // namespace crisp::platform

namespace crisp::platform::ui {

class RectMask2D;

class IClippable {
 public:
  virtual ~IClippable() = default;
  virtual GameObject* clippableObject() const = 0;
  // Finds the mask above (MaskUtilities::GetRectMaskForClippable) and registers with it.
  virtual void RecalculateClipping() = 0;
  // Hides the clippable when `validRect` and it lies wholly outside `clipRect`.
  virtual void Cull(Rect clipRect, bool validRect) = 0;
  virtual void SetClipRect(Rect clipRect, bool validRect) = 0;
  virtual void SetClipSoftness(Vector2 softness) = 0;
};

class MaskUtilities {
 public:
  // The nearest active RectMask2D on the clippable's object or above it, up to its canvas; null
  // when there is none.
  static RectMask2D* GetRectMaskForClippable(const IClippable& clippable);
  static RectMask2D* GetRectMaskFor(const GameObject* object);
};

}  // namespace crisp::platform::ui
