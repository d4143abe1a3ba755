// LoopScrollRect: a vertical scroll view over `totalCount` items that keeps scene objects only
// for the cells in view (plus what fills the viewport), asking its object provider for a cell
// object when one comes into view and returning it when it leaves, and its data provider to fill
// a cell for an item index. Cells are laid out top to bottom in the content, each as tall as its
// rectangle after its data was provided.
//
// The providers must outlive the scroll view or be cleared first. Main thread only.
#pragma once

#include <deque>

#include "platform/ui/ScrollRect.h"

namespace crisp::platform {
class GameObject;
class Transform;
}  // namespace crisp::platform

namespace crisp::platform::ui {

class LoopScrollPrefabSource {
 public:
  virtual ~LoopScrollPrefabSource() = default;
  virtual GameObject* GetObject(int index) = 0;
  virtual void ReturnObject(Transform* trans) = 0;
};

class LoopScrollDataSource {
 public:
  virtual ~LoopScrollDataSource() = default;
  virtual void ProvideData(Transform* transform, int idx) = 0;
};

class LoopScrollRect : public ScrollRect {
 public:
  LoopScrollRect();
  LoopScrollPrefabSource* prefabSource = nullptr;
  LoopScrollDataSource* dataSource = nullptr;

  int totalCount() const { return totalCount_; }
  // Cells beyond the new count are returned at the next refill or refresh.
  void SetTotalCount(int count) { totalCount_ = count < 0 ? 0 : count; }

  // Provides data to the cells in view again, keeping the scroll position.
  void RefreshCells();
  // Refills from `startItem`, its top `contentOffset` units above the viewport's top.
  void RefillCells(int startItem = 0, float contentOffset = 0);
  // Refills so that the last item `endItem` (counted from the end, 0 the last) ends at the bottom.
  void RefillCellsFromEnd(int endItem = 0);
  // Returns every cell.
  void ClearCells();
  // The first item whose cell reaches into the viewport, and how far its top lies above the
  // viewport's top (its offset); -1 when there are no cells.
  int GetFirstItem(float& offset) const;
  // Brings item `index` to the top of the viewport within `seconds` (at once when 0 or less, or
  // when the item has no cell yet).
  void ScrollToCell(int index, float seconds);

  int itemTypeStart() const { return itemStart_; }
  int itemTypeEnd() const { return itemStart_ + static_cast<int>(cells_.size()); }

 protected:
  void LateUpdate() override;
  void OnContentMoved() override;

 private:
  float CellHeight(Transform* cell) const;
  Transform* MakeCell(int index);
  void ReturnCell(Transform* cell);
  void LayoutCells();
  void UpdateCells();
  float ContentTop() const;  // content's top edge in the viewport's space

  int totalCount_ = 0;
  int itemStart_ = 0;
  std::deque<Transform*> cells_;
  bool updating_ = false;
  int scrollTarget_ = -1;
  float scrollSecondsLeft_ = 0;
};

}  // namespace crisp::platform::ui
