/*
 * Works out a canvas's scale factor from the screen size, and notes a graphic structure change
 * whenever the scaler is enabled or disabled.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

void CanvasScaler::OnEnable() { Graphic::NoteStructureChange(); }
void CanvasScaler::OnDisable() { Graphic::NoteStructureChange(); }

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending logarithms makes doubling and halving cancel out. A 1600x600 screen against 800x600
  // gives 1 and 0, so match 0.5 yields exp2(0.5), about 1.41.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace crisp::platform::ui
