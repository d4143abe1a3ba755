// Sets the scale factor of the canvas beside it: a constant factor, or one that follows the screen
// size relative to a reference resolution (matching width, height or a blend of the two in
// log space, so a screen twice as wide and half as tall keeps scale 1 at match 0.5).
#pragma once

#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public UIBehaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;  // 0 width, 1 height

  // The factor for a screen of `screenSize` pixels.
  float ComputeScaleFactor(Vector2 screenSize) const;

 protected:
  // Canvases cache which scaler they have.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace crisp::platform::ui
