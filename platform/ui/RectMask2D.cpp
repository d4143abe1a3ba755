/*
 * Keeps the list of enabled masks and pushes each mask's visible rectangle to the clippables
 * registered with it. Enabling a mask makes the clippables below it search again and register
 * themselves; disabling it releases them and lets them look further up. PerformClipping computes
 * the rectangle, cut by the masks above, and hands it on. The search walks up the parents and ends
 * at the root canvas.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"

namespace crisp::platform::ui {

namespace {
std::vector<RectMask2D*>& Registry() {
  static std::vector<RectMask2D*> masks;
  return masks;
}
}  // namespace

const std::vector<RectMask2D*>& RectMask2D::ActiveMasks() { return Registry(); }

RectMask2D::~RectMask2D() { std::erase(Registry(), this); }

void RectMask2D::OnEnable() {
  Registry().push_back(this);
  // Clippables below find this mask now.
  std::vector<MonoBehaviour*> below;
  gameObject()->GetComponentsInChildren(below);
  for (MonoBehaviour* b : below)
    if (auto* clippable = dynamic_cast<IClippable*>(b)) clippable->RecalculateClipping();
}

void RectMask2D::OnDisable() {
  std::erase(Registry(), this);
  const std::vector<IClippable*> former = clippables_;
  // Emptied before the calls below, since RecalculateClipping can come back through
  // RemoveClippable and change this list; the loop runs on the copy.
  clippables_.clear();
  for (IClippable* c : former) {
    c->SetClipRect({}, false);
    c->Cull({}, false);
    c->RecalculateClipping();  // may find a mask further up
  }
}

void RectMask2D::AddClippable(IClippable* clippable) {
  if (std::find(clippables_.begin(), clippables_.end(), clippable) == clippables_.end())
    clippables_.push_back(clippable);
}

void RectMask2D::RemoveClippable(IClippable* clippable) { std::erase(clippables_, clippable); }

Rect RectMask2D::canvasRect(bool* valid) const {
  Canvas* canvas = GetComponentInParent<Canvas>();
  const RectTransform* rt = rectTransform();
  if (!canvas || !rt) {
    if (valid) *valid = false;
    return {};
  }
  Rect own = CanvasSpace::RectInCanvas(*rt, *canvas->rootCanvas());
  const Transform* parent = transform()->parent();
  // The search starts at the parent because starting here would find this mask again. The call
  // recurses: a mask spanning 0 to 100 under one spanning 50 to 200 yields 50 to 100.
  if (RectMask2D* above = parent ? MaskUtilities::GetRectMaskFor(parent->gameObject()) : nullptr) {
    bool aboveValid = false;
    const Rect outer = above->canvasRect(&aboveValid);
    if (aboveValid) own = CanvasSpace::Intersect(own, outer);
  }
  if (valid) *valid = true;
  return own;
}

void RectMask2D::PerformClipping() {
  bool valid = false;
  const Rect rect = canvasRect(&valid);
  // This walks the live list, so the three calls must not register or unregister clippables.
  for (IClippable* c : clippables_) {
    c->SetClipRect(rect, valid);
    c->Cull(rect, valid);
    c->SetClipSoftness(softness_);
  }
}

RectMask2D* MaskUtilities::GetRectMaskFor(const GameObject* object) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) return mask;
    // Tested after the mask, so a mask on the root canvas's own object still counts.
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
  }
  return nullptr;
}

RectMask2D* MaskUtilities::GetRectMaskForClippable(const IClippable& clippable) {
  return GetRectMaskFor(clippable.clippableObject());
}

}  // namespace crisp::platform::ui
