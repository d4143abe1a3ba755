/*
 * Ties a UI effect to the canvas and mask above it. Bind finds the canvas, sorts the effect and
 * registers with the mask; later updates and parent changes keep both current, and the mask calls
 * back through SetClipRect.
 */
#include "Library/Effect/UIEffectAdapter.h"

#include <limits>

#include "Library/Effect/UIEffectInstance.h"
#include "platform/core/RectTransform.h"

namespace crisp {

using platform::ui::Canvas;
using platform::ui::RectMask2D;

void UIEffectAdapter::Bind(std::shared_ptr<UIEffectInstance> instance, int32_t order_, bool clip_) {
  instance_ = instance;
  order = order_;
  clip = clip_;
  Canvas* found = GetComponentInParent<Canvas>(true);
  canvas_ = found;
  // With no canvas above, neither sorting nor clipping is set up, and Update has nothing to
  // follow.
  if (!found) return;
  sortingOrder = found->sortingOrder();
  // An `order` of 2 under a canvas at 10 sorts at 12; if the canvas moves to 20, Update makes it
  // 22.
  instance->SetSortingOrder(order + sortingOrder);
  UpdateClipParent();
}

void UIEffectAdapter::Update() {
  Canvas* c = canvas_.get();
  if (!c || c->sortingOrder() == sortingOrder) return;
  sortingOrder = c->sortingOrder();
  if (auto instance = instance_.lock()) instance->SetSortingOrder(sortingOrder + order);
}

void UIEffectAdapter::OnTransformParentChanged() {
  UIBehaviour::OnTransformParentChanged();
  if (IsActive() && rectTransform()) UpdateClipParent();
}

platform::RectTransform* UIEffectAdapter::rectTransform() const {
  platform::Transform* parent = transform()->parent();
  return parent ? parent->asRect() : nullptr;
}

void UIEffectAdapter::UpdateClipParent() {
  if (!clip) return;
  // An inactive adapter counts as having no mask, which drops its registration below.
  RectMask2D* mask = IsActive() ? platform::ui::MaskUtilities::GetRectMaskForClippable(*this) : nullptr;
  RectMask2D* registered = parentMask_.get();
  // A null `mask` already differs from `registered`, so `mask->IsActive()` is reached only when
  // both are the same live mask.
  if (registered && (registered != mask || !mask->IsActive())) registered->RemoveClippable(this);
  if (mask && mask->IsActive()) mask->AddClippable(this);
  parentMask_ = mask;
}

void UIEffectAdapter::SetClipRect(platform::Rect value, bool validRect) {
  auto instance = instance_.lock();
  if (!instance) return;
  if (!validRect) {
    // The largest finite bounds leave the effect effectively unclipped.
    constexpr float big = std::numeric_limits<float>::max();
    instance->SetClipRect({-big, -big, big, big});
    return;
  }
  Canvas* c = canvas_.get();
  if (!c) return;
  // The mask's rectangle is in its root canvas's space.
  const platform::Matrix4x4 toWorld = c->rootCanvas()->transform()->localToWorldMatrix();
  // Two opposite corners are converted and only their x and y kept. For a canvas at the origin
  // with scale 0.01, a rectangle from (0, 0) to (100, 50) becomes (0, 0, 1, 0.5).
  wcs[0] = toWorld.MultiplyPoint3x4({value.xMin(), value.yMin(), 0});
  wcs[1] = toWorld.MultiplyPoint3x4({value.xMax(), value.yMax(), 0});
  instance->SetClipRect({wcs[0].x, wcs[0].y, wcs[1].x, wcs[1].y});
}

void UIEffectAdapter::OnDestroy() {
  // Unregisters so that the mask does not keep a pointer to a destroyed adapter.
  if (RectMask2D* mask = parentMask_.get()) mask->RemoveClippable(this);
  parentMask_ = nullptr;
}

}  // namespace crisp
