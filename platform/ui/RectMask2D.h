// A rectangular clip mask: whatever registered clippables lie below it is cut to its rectangle
// (intersected with the masks above it). Drawing clips by scissor, so masks cost no extra pass;
// graphics wholly outside are culled (not drawn, not hit).
#pragma once

#include <vector>

#include "platform/math/Rect.h"
#include "platform/ui/Clipping.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

class RectMask2D : public UIBehaviour {
 public:
  RectMask2D() = default;
  ~RectMask2D() override;

  void AddClippable(IClippable* clippable);
  void RemoveClippable(IClippable* clippable);
  const std::vector<IClippable*>& clippables() const { return clippables_; }

  // Softness of the edges in canvas units (handed to clippables; the scissor itself is hard).
  Vector2 softness() const { return softness_; }
  void SetSoftness(Vector2 s) { softness_ = s; }

  // The mask's rectangle in its root canvas's space, cut by the masks above it; `valid` is false
  // when the mask is outside any canvas.
  Rect canvasRect(bool* valid = nullptr) const;
  // Hands the current rectangle to every registered clippable.
  void PerformClipping();

  // Every enabled mask, for the canvases' refresh.
  static const std::vector<RectMask2D*>& ActiveMasks();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<IClippable*> clippables_;
  Vector2 softness_;
};

}  // namespace crisp::platform::ui
