/*
 * Keeps the list of enabled canvases, works out how they relate to each other, and fits root
 * canvases to the screen before their graphics are batched. Setters and enabling report a
 * structure change, and the two change counters from Transform and Graphic decide when cached
 * answers are recomputed. Refresh fits the canvas first, then lets masks clip, then batches,
 * because each step reads what the one before it wrote.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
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
  // Erasing an absent pointer does nothing, so a canvas that OnDisable already removed passes
  // through here unchanged.
  std::erase(Registry(), this);
  Graphic::NoteStructureChange();
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

void Canvas::OnEnable() {
  gameObject()->GetOrAddComponent<RectTransform>();
  // Counting up before use makes the first serial 1, which leaves 0 for a canvas never enabled.
  enableSerial_ = ++nextSerial;
  Registry().push_back(this);
  Graphic::NoteStructureChange();
}

void Canvas::OnDisable() {
  std::erase(Registry(), this);
  Graphic::NoteStructureChange();
}

void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  Graphic::NoteStructureChange();
}

void Canvas::SetOverrideSorting(bool value) {
  if (value == overrideSorting_) return;
  overrideSorting_ = value;
  Graphic::NoteStructureChange();
}

void Canvas::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  Graphic::NoteStructureChange();
}

const Canvas::HierarchyCache& Canvas::Hierarchy() const {
  if (cache_.transforms == Transform::changeCount() && cache_.structure == Graphic::structureVersion()) return cache_;
  // Stamped before the work because the loops below call Hierarchy() on this same canvas: the
  // inner call must find the stamps current and return cache_, or the recursion would not end. For
  // the same reason parent is settled before the raycaster and root searches read it.
  cache_.transforms = Transform::changeCount();
  cache_.structure = Graphic::structureVersion();
  cache_.parent = nullptr;
  for (const Transform* t = transform()->parent(); t && !cache_.parent; t = t->parent()) {
    Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (c && c->isActiveAndEnabled()) cache_.parent = c;
  }
  // Asking the parent fills its cache too, so a canvas two levels below the root gets 1 + 1 = 2.
  cache_.nesting = cache_.parent ? cache_.parent->nesting() + 1 : 0;
  cache_.scaler = nullptr;
  if (auto* s = GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) cache_.scaler = s;
  cache_.raycaster = nullptr;
  for (const Canvas* c = this; c && !cache_.raycaster; c = c->Hierarchy().parent)
    if (auto* r = c->GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled()) cache_.raycaster = r;
  const Canvas* root = this;
  while (root->Hierarchy().parent) root = root->Hierarchy().parent;
  cache_.screenToCanvas = root->transform()->worldToLocalMatrix();
  return cache_;
}

Canvas* Canvas::parentCanvas() const { return Hierarchy().parent; }
int Canvas::nesting() const { return Hierarchy().nesting; }
GraphicRaycaster* Canvas::responsibleRaycaster() const { return Hierarchy().raycaster; }
const Matrix4x4& Canvas::screenToCanvas() const { return Hierarchy().screenToCanvas; }

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (Canvas* p = c->parentCanvas()) c = p;
  return c;
}

const Canvas* Canvas::rootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas(); }

// An overriding canvas ends the climb: with a root at 5, an overriding child at 20 and a plain
// grandchild, the grandchild also gets 20, whatever its own sortingOrder_ says.
int Canvas::renderOrder() const {
  if (overrideSorting_) return sortingOrder_;
  const Canvas* parent = parentCanvas();
  return parent ? parent->renderOrder() : sortingOrder_;
}

// Nested and world-space canvases keep their placement. The scaler is applied first because the
// size is divided by its result: a 1920x1080 screen at scale factor 2 gives a size of 960x540,
// centred at (960, 540) with local scale 2, which spans the full 1920x1080 from the origin.
void Canvas::FitToScreen() {
  if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (const CanvasScaler* scaler = Hierarchy().scaler) SetScaleFactor(scaler->ComputeScaleFactor(screen));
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
  // Nothing anywhere changed since the last refresh: the batches stand.
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const CanvasScaler* scaler = Hierarchy().scaler;
  const float scale = scaler ? scaler->ComputeScaleFactor(screen) : scaleFactor_;
  // A write in FitToScreen moves the transform count past this stamp, so the next call does the
  // work once more; when nothing differs any longer, the stamps match and the call returns early.
  const RefreshStamp now{Transform::changeCount(), Graphic::structureVersion(), Graphic::vertexChanges(), Screen::width(),
                         Screen::height(), scale};
  if (now == refreshed_) return;
  refreshed_ = now;  // taken before the work: changes made during it are seen next time
  FitToScreen();
  // Masks hand their rectangles to their clippables before the graphics are gathered.
  for (RectMask2D* mask : RectMask2D::ActiveMasks())
    if (mask->GetComponentInParent<Canvas>() == this) mask->PerformClipping();
  batcher_->Refresh(*this);
}

void Canvas::SortedForDrawing(std::vector<Canvas*>& out) {
  // One sorted list serves every caller, and drawRank_ is as old as the last sort. The ~0 start
  // values make the first call sort.
  static std::vector<Canvas*> sorted;
  static std::uint64_t sortedTransforms = ~0ull, sortedStructure = ~0ull;
  if (sortedTransforms != Transform::changeCount() || sortedStructure != Graphic::structureVersion()) {
    sortedTransforms = Transform::changeCount();
    sortedStructure = Graphic::structureVersion();
    sorted.assign(Registry().begin(), Registry().end());
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Canvas* a, const Canvas* b) {
      if (a->renderOrder() != b->renderOrder()) return a->renderOrder() < b->renderOrder();
      if (a->nesting() != b->nesting()) return a->nesting() < b->nesting();
      return a->enableSerial_ < b->enableSerial_;
    });
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) sorted[static_cast<std::size_t>(i)]->drawRank_ = i;
  }
  out.assign(sorted.begin(), sorted.end());
}

}  // namespace crisp::platform::ui
