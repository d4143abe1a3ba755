/*
 * Keeps a vector of owned item records in step with a scroll view that draws them through recycled
 * cells. Edits change the vector and set `dirty`; LateUpdate, or ScrollToItem before it scrolls,
 * calls RefreshIfDirty, which passes on the new count and picks a refill or a refresh. GetObject,
 * ProvideData and ReturnObject supply, fill and take back the cells, sharing `go2item`, the map
 * from a cell to the item it shows. Clicks are resolved through the same map.
 */
#include "Library/View/ViewLoopList.h"

#include <algorithm>

#include "Library/Core/Log.h"

namespace crisp {

// Frees the records that AddItem and InsertItem allocated and that are still in the vector;
// OnDestroy leaves them alone and drops only the map and the selection.
ViewLoopList::~ViewLoopList() {
  for (ViewLoopListItem* item : items_) delete item;
  items_.clear();
}

void ViewLoopList::Awake() {
  // An `ls` that is already set wins over the component on this object. With neither, records are
  // still kept and RefreshIfDirty stops before it touches a scroll view.
  if (ls.get() == nullptr) ls = GetComponent<platform::ui::LoopScrollRect>();
  if (platform::ui::LoopScrollRect* scroll = ls.get()) {
    scroll->prefabSource = this;
    scroll->dataSource = this;
  }
}

void ViewLoopList::Start() {
  if (platform::GameObject* cell = template_.get()) cell->SetActive(false);
}

void ViewLoopList::OnDestroy() {
  // The scroll view may outlive us for the rest of the frame: it must not call back.
  if (platform::ui::LoopScrollRect* scroll = ls.get()) {
    // Another list may have installed itself since Awake, so only pointers to this list are
    // cleared.
    if (scroll->prefabSource == this) scroll->prefabSource = nullptr;
    if (scroll->dataSource == this) scroll->dataSource = nullptr;
  }
  go2item.clear();
  selectItem_ = nullptr;
}

bool ViewLoopList::CheckIndex(int32_t index, const char* operation) const {
  if (index >= 0 && index < GetListItemCount()) return true;
  Log::Error(std::string(operation) + ": index " + std::to_string(index) + " is outside the list of " +
             std::to_string(GetListItemCount()) + " items");
  return false;
}

// The list keeps ownership of the returned record. Its address stays valid while the vector grows,
// because only the pointers move.
ViewLoopListItem* ViewLoopList::AddItem(platform::Value data) {
  auto* item = new ViewLoopListItem();
  item->data = std::move(data);
  items_.push_back(item);
  dirty = true;
  return item;
}

void ViewLoopList::AddItems(const std::vector<platform::Value>& datas) {
  for (const platform::Value& data : datas) AddItem(data);
}

// An index outside the list appends instead of logging: with 3 items, 1 inserts before the second,
// while 3 and -1 both add at the end.
ViewLoopListItem* ViewLoopList::InsertItem(int32_t index, platform::Value data) {
  auto* item = new ViewLoopListItem();
  item->data = std::move(data);
  if (index >= 0 && index < GetListItemCount()) {
    items_.insert(items_.begin() + index, item);
  } else {
    items_.push_back(item);
  }
  dirty = true;
  return item;
}

void ViewLoopList::UpdateItem(int32_t index, platform::Value data) {
  if (!CheckIndex(index, "UpdateItem")) return;
  UpdateItem(items_[static_cast<std::size_t>(index)], std::move(data));
}

void ViewLoopList::UpdateItem(ViewLoopListItem* item, platform::Value data) {
  if (item == nullptr) return;
  item->data = std::move(data);
  dirty = true;
}

ViewLoopListItem* ViewLoopList::UpdateItem(const Predicate& func, platform::Value data) {
  for (ViewLoopListItem* item : items_) {
    if (func(item)) {
      UpdateItem(item, std::move(data));
      return item;
    }
  }
  return nullptr;
}

void ViewLoopList::UpdateAllItems() { dirty = true; }

// The map is keyed by cell, so finding an item takes a full scan. It must run before the record is
// deleted, since ReturnObject and ProvideData write through the pointers stored here.
void ViewLoopList::Forget(ViewLoopListItem* item) {
  for (auto it = go2item.begin(); it != go2item.end();) {
    if (it->second == item) {
      it = go2item.erase(it);
    } else {
      ++it;
    }
  }
}

void ViewLoopList::RemoveItem(ViewLoopListItem* item) {
  auto found = std::find(items_.begin(), items_.end(), item);
  dirty = true;
  if (found == items_.end() || item == nullptr) {
    Log::Error("Item do not exist on list");
    return;
  }
  items_.erase(found);
  if (selectItem_ == item) selectItem_ = nullptr;
  Forget(item);
  delete item;
}

void ViewLoopList::RemoveItem(int32_t index) {
  if (!CheckIndex(index, "RemoveItem")) return;
  RemoveItem(items_[static_cast<std::size_t>(index)]);
}

void ViewLoopList::RemoveItem(const Predicate& func) {
  for (ViewLoopListItem* item : items_) {
    if (func(item)) {
      RemoveItem(item);
      // Leave at once: the removal erased from items_, which invalidates this loop's iterators.
      return;
    }
  }
}

void ViewLoopList::UnSelect() {
  if (selectItem_ != nullptr) {
    selectItem_->selected = false;
    selectItem_ = nullptr;
  }
  dirty = true;
}

// Null clears the selection without raising an event, and selecting the current item again does
// nothing.
void ViewLoopList::Select(ViewLoopListItem* item) {
  if (item == selectItem_) return;
  if (selectItem_ != nullptr) selectItem_->selected = false;
  selectItem_ = nullptr;
  if (item != nullptr) {
    // Both selection fields are set before the event, so its handler already sees the new state.
    selectItem_ = item;
    item->selected = true;
    OnEvent(OnSelectItemFunction, {platform::Value(this), platform::Value(item)});
  }
  dirty = true;
}

void ViewLoopList::Select(int32_t index) {
  if (index < 0 || index >= GetListItemCount()) return;
  Select(items_[static_cast<std::size_t>(index)]);
}

ViewLoopListItem* ViewLoopList::GetListItem(int32_t index) const {
  if (!CheckIndex(index, "GetListItem")) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void ViewLoopList::OnButtonClickItem(platform::GameObject* go) {
  if (go == nullptr) return;
  for (const auto& [cell, item] : go2item) {
    // The clicked object may be the cell or something nested in it. The event goes to the view
    // enclosing the list, and the loop ends right after it because a handler may change go2item.
    if (go == cell || go->transform()->IsChildOf(cell->transform())) {
      ViewBase* enclosing = upper();
      if (!OnClickItemFunction.empty() && enclosing != nullptr) {
        enclosing->OnEvent(OnClickItemFunction, {platform::Value(this), platform::Value(item), platform::Value(go)});
      }
      return;
    }
  }
}

void ViewLoopList::Clean() {
  selectItem_ = nullptr;
  // Cells are cleared while the records are still alive: a cell handed back passes through
  // ReturnObject, which writes to the item it showed.
  if (platform::ui::LoopScrollRect* scroll = ls.get()) scroll->ClearCells();
  for (ViewLoopListItem* item : items_) delete item;
  items_.clear();
  go2item.clear();
  dirty = true;
}

void ViewLoopList::RefreshIfDirty() {
  if (!dirty) return;
  // Cleared before the refill, so an edit made by an event handler meanwhile marks the list again
  // for the next refresh.
  dirty = false;
  platform::ui::LoopScrollRect* scroll = ls.get();
  if (scroll == nullptr) return;
  const int t = scroll->totalCount();
  const int n = GetListItemCount();
  scroll->SetTotalCount(n);
  if (t == 0 || n == 0) {
    if (fillFromEnd) {
      scroll->RefillCellsFromEnd();
    } else {
      scroll->RefillCells(0, 0);
    }
  } else if (t == n) {
    // With the count unchanged, the cells are refreshed without a refill, which is enough for new
    // data or a new selection.
    scroll->RefreshCells();
  } else if (fillFromEnd) {
    scroll->RefillCellsFromEnd();
  } else {
    float offset = 0;
    // Refills from the first visible item and its offset to keep the position: going from 50 to 51
    // items with item 12 first, it starts at 12 again. A negative first item becomes 0.
    const int first = scroll->GetFirstItem(offset);
    scroll->RefillCells(first < 0 ? 0 : first, offset);
  }
}

void ViewLoopList::LateUpdate() { RefreshIfDirty(); }

void ViewLoopList::ScrollToItem(int32_t index, float duration) {
  // Brings the scroll view's count up to date first, so an item added this frame can be reached:
  // after an eleventh item is added, index 10 is valid here.
  RefreshIfDirty();
  if (index < 0 || index >= GetListItemCount()) return;
  if (platform::ui::LoopScrollRect* scroll = ls.get()) scroll->ScrollToCell(index, duration);
}

void ViewLoopList::ScrollToItem(ViewLoopListItem* item, float duration) {
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found == items_.end()) return;
  ScrollToItem(static_cast<int32_t>(found - items_.begin()), duration);
}

void ViewLoopList::ScrollToStart(float duration) {
  if (!items_.empty()) ScrollToItem(0, duration);
}

platform::GameObject* ViewLoopList::GetObject(int) {
  platform::GameObject* go = nullptr;
  // The pool holds weak references, so cells destroyed meanwhile come out null and are skipped.
  // The template is cloned only once the pool has run out.
  while (!pool_.empty() && go == nullptr) {
    go = pool_.back().get();
    pool_.pop_back();
  }
  if (go == nullptr) {
    platform::GameObject* cell = template_.get();
    if (cell == nullptr) return nullptr;
    go = platform::Object::Instantiate(cell);
    ++createdObjects_;
  }
  go->SetActive(true);
  return go;
}

void ViewLoopList::ReturnObject(platform::Transform* trans) {
  if (trans == nullptr) return;
  platform::GameObject* go = trans->gameObject();
  // The cell no longer shows its item: a click on it must not reach that item.
  if (auto shown = go2item.find(go); shown != go2item.end()) {
    // Another cell may show this item by now; its links are cleared only if they still point to
    // the returned cell.
    if (shown->second->gameObject.get() == go) {
      shown->second->gameObject = nullptr;
      shown->second->transform = nullptr;
    }
    go2item.erase(shown);
  }
  go->SetActive(false);
  trans->SetParent(transform(), false);
  pool_.push_back(go);
}

void ViewLoopList::ProvideData(platform::Transform* cell, int idx) {
  if (cell == nullptr || idx < 0 || idx >= GetListItemCount()) return;
  ViewLoopListItem* item = items_[static_cast<std::size_t>(idx)];
  platform::GameObject* go = cell->gameObject();
  // A recycled cell leaves the item it showed before.
  auto previous = go2item.find(go);
  if (previous != go2item.end() && previous->second != item) {
    ViewLoopListItem* old = previous->second;
    if (old->gameObject.get() == go) {
      old->gameObject = nullptr;
      old->transform = nullptr;
    }
  }
  item->gameObject = go;
  item->transform = cell;
  if (autoRenameItem) {
    // With a template named "Cell", the cell for index 4 becomes "Cell4".
    if (platform::GameObject* cellTemplate = template_.get()) go->SetName(cellTemplate->name() + std::to_string(idx));
  }
  go2item[go] = item;
  // The flag sits on the record, not on the cell, so scrolling an item away and back raises only
  // the update event again.
  if (!item->created) {
    item->created = true;
    const int32_t index = idx;
    OnEvent(OnCreateItemFunction, {platform::Value(this), platform::Value(item), platform::Value(index)});
  }
  OnEvent(OnUpdateItemFunction, {platform::Value(this), platform::Value(item)});
}

}  // namespace crisp
