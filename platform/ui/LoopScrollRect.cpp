/*
 * Shows a long list with only about as many cells as cover the viewport. cells_ holds consecutive
 * items beginning at itemStart_; UpdateCells adds and returns cells at both ends when the content
 * has moved, and LayoutCells stacks them and sizes the content to their total height. RefillCells
 * and RefillCellsFromEnd start over at a given item, while LateUpdate carries out the gradual
 * scroll that ScrollToCell sets up. Cells appear only once prefabSource, dataSource and the
 * content are set.
 */
#include "platform/ui/LoopScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"

namespace crisp::platform::ui {

LoopScrollRect::LoopScrollRect() {
  horizontal = false;
  vertical = true;
}

float LoopScrollRect::CellHeight(Transform* cell) const {
  const RectTransform* rt = cell->asRect();
  // The floor of 1 keeps the fill loops advancing when a cell has no height.
  return rt ? std::max(1.0f, rt->rect().height) : 1.0f;
}

Transform* LoopScrollRect::MakeCell(int index) {
  if (!prefabSource || !dataSource || !content()) return nullptr;
  GameObject* go = prefabSource->GetObject(index);
  if (!go) return nullptr;
  Transform* t = go->transform();
  t->SetParent(content(), false);
  if (RectTransform* rt = t->asRect()) {
    // Cells hang from the content's top edge and span its width.
    const float height = rt->rect().height;
    // The height was read first because it can depend on the old anchors; with both anchors on the
    // top edge the size delta equals the height.
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, height});
  }
  // Runs before the callers measure the cell, so a height set by ProvideData counts in the layout.
  dataSource->ProvideData(t, index);
  return t;
}

void LoopScrollRect::ReturnCell(Transform* cell) {
  if (prefabSource) prefabSource->ReturnObject(cell);
}

void LoopScrollRect::LayoutCells() {
  RectTransform* c = content();
  if (!c) return;
  // Heights 30, 50 and 20 put the cells at 0, -30 and -80 and make the content 100 high.
  float y = 0;
  for (Transform* cell : cells_) {
    if (RectTransform* rt = cell->asRect()) rt->SetAnchoredPosition({0, -y});
    y += CellHeight(cell);
  }
  if (c->sizeDelta().y != y) c->SetSizeDelta({c->sizeDelta().x, y});
}

float LoopScrollRect::ContentTop() const { return ContentBounds().yMax(); }

void LoopScrollRect::ClearCells() {
  for (Transform* cell : cells_) ReturnCell(cell);
  cells_.clear();
  itemStart_ = 0;
  scrollTarget_ = -1;
  LayoutCells();
}

void LoopScrollRect::RefillCells(int startItem, float contentOffset) {
  for (Transform* cell : cells_) ReturnCell(cell);
  cells_.clear();
  StopMovement();
  scrollTarget_ = -1;
  itemStart_ = std::clamp(startItem, 0, std::max(0, totalCount_ - 1));
  RectTransform* c = content();
  if (!c) return;
  // The content hangs from the viewport's top edge and spans its width; its top sits at the
  // viewport's top, raised by the offset.
  if (c->anchorMin() != Vector2{0, 1} || c->anchorMax() != Vector2{1, 1}) {
    c->SetAnchorMin({0, 1});
    c->SetAnchorMax({1, 1});
    c->SetSizeDelta({0, c->sizeDelta().y});
  }
  if (c->pivot() != Vector2{0.5f, 1}) c->SetPivot({0.5f, 1});
  LayoutCells();
  const Rect view = ViewBounds();
  // With the view's top at 100, an offset of 20 and the content's top at 70 the shift is 50, which
  // puts the top at 120, the offset above the view. GetFirstItem measures its offset in the same
  // direction.
  const float shift = view.yMax() + contentOffset - ContentTop();
  c->SetAnchoredPosition({c->anchoredPosition().x, c->anchoredPosition().y + shift});
  UpdateCells();
}

void LoopScrollRect::RefillCellsFromEnd(int endItem) {
  // Counted back from the last item: of 10 items, endItem 2 gives index 7, and negative values
  // count as 0.
  const int last = totalCount_ - 1 - std::max(0, endItem);
  for (Transform* cell : cells_) ReturnCell(cell);
  cells_.clear();
  StopMovement();
  scrollTarget_ = -1;
  RectTransform* c = content();
  if (!c || last < 0) {
    itemStart_ = 0;
    LayoutCells();
    return;
  }
  // Fill upwards from the last item until the viewport is covered.
  const float viewHeight = ViewBounds().height;
  float filled = 0;
  int index = last;
  while (index >= 0 && filled < viewHeight) {
    Transform* cell = MakeCell(index);
    if (!cell) break;
    cells_.push_front(cell);
    filled += CellHeight(cell);
    --index;
  }
  itemStart_ = index + 1;
  LayoutCells();
  const float shift = ViewBounds().yMin() - ContentBounds().yMin();
  const float shown = std::min(shift, ViewBounds().yMax() - ContentTop());  // short lists stay at the top
  c->SetAnchoredPosition({c->anchoredPosition().x, c->anchoredPosition().y + (filled < viewHeight ? shown : shift)});
  UpdateCells();
}

void LoopScrollRect::RefreshCells() {
  // Drop cells past the end, then provide the rest again.
  while (!cells_.empty() && itemTypeEnd() > totalCount_) {
    ReturnCell(cells_.back());
    cells_.pop_back();
  }
  if (dataSource)
    for (std::size_t i = 0; i < cells_.size(); ++i) dataSource->ProvideData(cells_[i], itemStart_ + static_cast<int>(i));
  LayoutCells();
  UpdateCells();
}

int LoopScrollRect::GetFirstItem(float& offset) const {
  offset = 0;
  if (cells_.empty()) return -1;
  const float viewTop = ViewBounds().yMax();
  float top = ContentTop();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const float bottom = top - CellHeight(cells_[i]);
    // Finds the first cell reaching below the view's top. With that top at 100, the content's top
    // at 130 and heights 20 and 40, it is the second cell, with offset 10.
    if (bottom < viewTop) {
      offset = top - viewTop;
      return itemStart_ + static_cast<int>(i);
    }
    top = bottom;
  }
  offset = top - viewTop;
  return itemTypeEnd() - 1;
}

void LoopScrollRect::UpdateCells() {
  // updating_ turns away nested calls, such as one through OnContentMoved, while cells_ and
  // itemStart_ are being changed.
  if (updating_ || !content() || !prefabSource || !dataSource) return;
  updating_ = true;
  const Rect view = ViewBounds();
  bool changed = true;
  // Each pass adds or removes one cell at an end, until the viewport is exactly covered.
  for (int guard = 0; changed && guard < 10000; ++guard) {
    changed = false;
    const float top = ContentTop();
    float bottom = top;
    for (Transform* cell : cells_) bottom -= CellHeight(cell);
    // Remove a first cell wholly above the view (keep one while it is the last).
    if (cells_.size() > 1 && top - CellHeight(cells_.front()) > view.yMax()) {
      const float h = CellHeight(cells_.front());
      ReturnCell(cells_.front());
      cells_.pop_front();
      ++itemStart_;
      LayoutCells();
      // The remaining cells have moved up by h inside the content, so lowering the content by h
      // keeps them still on screen.
      content()->SetAnchoredPosition(content()->anchoredPosition() - Vector2{0, h});
      changed = true;
      continue;
    }
    if (cells_.size() > 1 && bottom + CellHeight(cells_.back()) < view.yMin()) {
      ReturnCell(cells_.back());
      cells_.pop_back();
      LayoutCells();
      changed = true;
      continue;
    }
    // The new cell's bottom lies at the old top, which is below the view's top, so the removal
    // test does not take it back in the next pass.
    if (top < view.yMax() && itemStart_ > 0) {
      Transform* cell = MakeCell(itemStart_ - 1);
      // Leaves by break, not return, so that updating_ is still cleared; the next LateUpdate tries
      // again.
      if (!cell) break;
      cells_.push_front(cell);
      --itemStart_;
      LayoutCells();
      content()->SetAnchoredPosition(content()->anchoredPosition() + Vector2{0, CellHeight(cell)});
      changed = true;
      continue;
    }
    if ((bottom > view.yMin() || cells_.empty()) && itemTypeEnd() < totalCount_) {
      Transform* cell = MakeCell(itemTypeEnd());
      if (!cell) break;
      cells_.push_back(cell);
      LayoutCells();
      changed = true;
    }
  }
  updating_ = false;
}

void LoopScrollRect::OnContentMoved() { UpdateCells(); }

void LoopScrollRect::ScrollToCell(int index, float seconds) {
  if (index < 0 || index >= totalCount_) return;
  // Only a target that already has a cell is animated, because its distance is measured through
  // the cells' heights.
  if (seconds <= 0 || index < itemStart_ || index >= itemTypeEnd()) {
    RefillCells(index, 0);
    return;
  }
  scrollTarget_ = index;
  scrollSecondsLeft_ = seconds;
}

void LoopScrollRect::LateUpdate() {
  // The content may have been moved from outside since the last frame: cover the view first, so
  // the edges' spring sees real gaps only.
  UpdateCells();
  if (scrollTarget_ >= 0 && content()) {
    // Where the target's top is now, relative to the viewport's top.
    float top = ContentTop();
    bool found = false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (itemStart_ + static_cast<int>(i) == scrollTarget_) {
        found = true;
        break;
      }
      top -= CellHeight(cells_[i]);
    }
    if (!found) {
      RefillCells(scrollTarget_, 0);
    } else {
      const float distance = ViewBounds().yMax() - top;  // positive: the content must move up
      const float dt = Time::unscaledDeltaTime();
      // Spreads the remaining distance over the remaining time: 100 units with 0.4 s left and a
      // frame of 0.1 s give a step of 25, then 75 over 0.3 s gives 25 again. The last frame takes
      // the rest.
      const float step = scrollSecondsLeft_ <= dt ? distance : distance * (dt / scrollSecondsLeft_);
      scrollSecondsLeft_ -= dt;
      StopMovement();
      SetContentAnchoredPosition(content()->anchoredPosition() + Vector2{0, step});
      if (scrollSecondsLeft_ <= 0 || std::fabs(distance - step) < 0.01f) scrollTarget_ = -1;
    }
  }
  ScrollRect::LateUpdate();
}

}  // namespace crisp::platform::ui
