#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::platform::ui {

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
std::uint64_t nextSerial = 0;
}  // namespace

Canvas::Canvas() : batcher_(std::make_unique<CanvasBatcher>()) {}

Canvas::~Canvas() {
  std::erase(Registry(), this);
  Graphic::NoteStructureChange();
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

void Canvas::OnEnable() {
  gameObject()->GetOrAddComponent<RectTransform>();
  enableSerial_ = ++nextSerial;
  Registry().push_back(this);
  Graphic::NoteStructureChange();
}

void Canvas::OnDisable() {
  std::erase(Registry(), this);
  Graphic::NoteStructureChange();
}

Canvas* Canvas::parentCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (c && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (Canvas* p = c->parentCanvas()) c = p;
  return c;
}

const Canvas* Canvas::rootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas(); }

int Canvas::renderOrder() const {
  if (overrideSorting_) return sortingOrder_;
  const Canvas* parent = parentCanvas();
  return parent ? parent->renderOrder() : sortingOrder_;
}

void Canvas::FitToScreen() {
  if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
    SetScaleFactor(scaler->ComputeScaleFactor(screen));
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Only write what differs: every write counts as a move and would defeat the batch caches.
  const Vector2 size = screen / scaleFactor_;
  if (rt->anchorMin() != Vector2(0, 0)) rt->SetAnchorMin({0, 0});
  if (rt->anchorMax() != Vector2(0, 0)) rt->SetAnchorMax({0, 0});
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (rt->localPosition() != centre) rt->SetLocalPosition(centre);
  const Vector3 scale{scaleFactor_, scaleFactor_, scaleFactor_};
  if (rt->localScale() != scale) rt->SetLocalScale(scale);
  if (rt->localRotation() != Quaternion::identity()) rt->SetLocalRotation(Quaternion::identity());
}

void Canvas::Refresh() {
  FitToScreen();
  // Masks hand their rectangles to their clippables before the graphics are gathered.
  for (RectMask2D* mask : RectMask2D::ActiveMasks())
    if (mask->GetComponentInParent<Canvas>() == this) mask->PerformClipping();
  batcher_->Refresh(*this);
}

void Canvas::SortedForDrawing(std::vector<Canvas*>& out) {
  out.assign(Registry().begin(), Registry().end());
  auto nesting = [](const Canvas* c) {
    int n = 0;
    for (const Canvas* p = c->parentCanvas(); p; p = p->parentCanvas()) ++n;
    return n;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
    if (a->renderOrder() != b->renderOrder()) return a->renderOrder() < b->renderOrder();
    const int na = nesting(a), nb = nesting(b);
    if (na != nb) return na < nb;
    return a->enableSerial_ < b->enableSerial_;
  });
  for (int i = 0; i < static_cast<int>(out.size()); ++i) out[static_cast<std::size_t>(i)]->drawRank_ = i;
}

}  // namespace crisp::platform::ui
