// A Graphic that masks can clip: it registers with the RectMask2D above it while enabled.
#pragma once

#include "platform/ui/Clipping.h"
#include "platform/ui/Graphic.h"

namespace crisp::platform::ui {

class MaskableGraphic : public Graphic, public IClippable {
 public:
  ~MaskableGraphic() override;
  // Whether masks apply to this graphic.
  bool maskable() const { return maskable_; }
  void SetMaskable(bool value);

  GameObject* clippableObject() const override { return gameObject(); }
  void RecalculateClipping() override;
  void Cull(Rect clipRect, bool validRect) override;
  void SetClipRect(Rect clipRect, bool validRect) override;
  void SetClipSoftness(Vector2 softness) override { softness_ = softness; }
  Vector2 clipSoftness() const { return softness_; }
  RectMask2D* parentMask() const { return mask_; }

 protected:
  MaskableGraphic() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { RecalculateClipping(); }

 private:
  void Unregister();
  RectMask2D* mask_ = nullptr;
  bool maskable_ = true;
  Vector2 softness_;
};

}  // namespace crisp::platform::ui
