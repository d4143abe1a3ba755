/*
 * Ties a graphic to the nearest mask above it, so that the mask can hand it a clip rectangle and
 * cull it. Enabling, a new parent or a change of the maskable flag starts a new mask search;
 * disabling and destruction take the graphic off the mask's list, which holds raw pointers.
 * Changes of the clip or culled state mark the vertices dirty.
 */
#include "platform/ui/MaskableGraphic.h"

#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::platform::ui {

MaskableGraphic::~MaskableGraphic() { Unregister(); }

void MaskableGraphic::SetMaskable(bool value) {
  if (maskable_ == value) return;
  maskable_ = value;
  RecalculateClipping();
  SetVerticesDirty();
}

void MaskableGraphic::Unregister() {
  if (mask_) mask_->RemoveClippable(this);
  mask_ = nullptr;
}

void MaskableGraphic::RecalculateClipping() {
  RectMask2D* found = maskable_ && isActiveAndEnabled() ? MaskUtilities::GetRectMaskForClippable(*this) : nullptr;
  if (found == mask_) return;
  Unregister();
  mask_ = found;
  if (mask_) {
    mask_->AddClippable(this);
  } else {
    // With no mask left nobody sends further updates, so the old clip and culled state are dropped
    // here.
    SetClipRect({}, false);
    Cull({}, false);
  }
  SetVerticesDirty();
}

void MaskableGraphic::Cull(Rect clipRect, bool validRect) {
  bool culled = false;
  if (validRect) {
    Canvas* c = canvas();
    const RectTransform* rt = rectTransform();
    culled = !c || !rt || !CanvasSpace::RectInCanvas(*rt, *c->rootCanvas()).Overlaps(clipRect);
  }
  if (culled != this->culled()) {
    SetCulled(culled);
    SetVerticesDirty();
  }
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect) {
  // Two unclipped states count as equal whatever their rectangles, which avoids a needless
  // rebuild.
  if (validRect == clipped() && (!validRect || clipRect == this->clipRect())) return;
  SetClipState(clipRect, validRect);
  SetVerticesDirty();
}

void MaskableGraphic::OnEnable() {
  Graphic::OnEnable();
  RecalculateClipping();
}

void MaskableGraphic::OnDisable() {
  Graphic::OnDisable();
  Unregister();
}

}  // namespace crisp::platform::ui
