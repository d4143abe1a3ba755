// The component on a UI effect's scene object that keeps its renderers sorted relative to the
// canvas above (canvas sorting order + `order`, re-applied when the canvas's order changes) and,
// with `clip`, registers as a clippable with the nearest rectangular mask, turning the mask's
// rectangle into the world-space "_ClipRect" of the effect. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/WeakRef.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Clipping.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp {

class UIEffectInstance;

class UIEffectAdapter : public platform::ui::UIBehaviour, public platform::ui::IClippable {
 public:
  int32_t order = 0;
  bool clip = false;
  int32_t sortingOrder = 0;  // the canvas sorting order last applied

  std::shared_ptr<UIEffectInstance> instance() const { return instance_.lock(); }
  platform::ui::Canvas* canvas() const { return canvas_.get(); }
  platform::ui::RectMask2D* parentMask() const { return parentMask_.get(); }

  void Bind(std::shared_ptr<UIEffectInstance> instance, int32_t order, bool clip);

  // The parent transform when it is a UI rectangle.
  platform::RectTransform* rectTransform() const;

  platform::GameObject* clippableObject() const override { return gameObject(); }
  void RecalculateClipping() override { UpdateClipParent(); }
  void Cull(platform::Rect, bool) override {}
  void SetClipRect(platform::Rect value, bool validRect) override;
  void SetClipSoftness(platform::Vector2) override {}

 protected:
  void Update() override;
  void OnTransformParentChanged() override;
  void OnDestroy() override;

 private:
  void UpdateClipParent();

  // Scratch corners of the rectangle conversion, shared by every adapter (main thread only).
  static inline std::array<platform::Vector3, 2> wcs{};

  std::weak_ptr<UIEffectInstance> instance_;
  platform::WeakRef<platform::ui::Canvas> canvas_;
  platform::WeakRef<platform::ui::RectMask2D> parentMask_;
};

}  // namespace crisp
