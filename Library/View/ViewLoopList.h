// ViewLoopList: feeds a recycling scroll view (LoopScrollRect on the same object, or `ls`), which
// keeps scene objects only for the visible cells. Changes only touch the item records and mark the
// list dirty; the scroll view is brought up to date once, at the late frame update, and asks for
// cells (GetObject / ReturnObject) and their data (ProvideData), which raises the create event the
// first time an item is shown and the update event every time.
//
// A recycled cell is detached from the item it showed before, so a click on it never reaches a
// stale item; index operations check their index and log an error outside the list. Item records
// belong to the list: valid until removed or cleaned. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Library/View/ViewBase.h"
#include "Library/View/ViewListItem.h"
#include "platform/ui/LoopScrollRect.h"

namespace crisp {

class ViewLoopList : public ViewBase,
                     public platform::ui::LoopScrollPrefabSource,
                     public platform::ui::LoopScrollDataSource {
 public:
  using Predicate = std::function<bool(ViewLoopListItem*)>;

  std::string OnCreateItemFunction;
  std::string OnUpdateItemFunction;
  std::string OnClickItemFunction;
  std::string OnSelectItemFunction;
  // The cell template ("template" in templates).
  platform::WeakRef<platform::GameObject> template_;
  bool autoRenameItem = false;
  bool fillFromEnd = false;
  platform::WeakRef<platform::ui::LoopScrollRect> ls;

  ~ViewLoopList() override;
  std::string GetViewName() const override { return "ViewLoopList"; }
  std::string GetNamePrefix() const override { return "List"; }

  ViewLoopListItem* AddItem(platform::Value data);
  void AddItems(const std::vector<platform::Value>& datas);
  ViewLoopListItem* InsertItem(int32_t index, platform::Value data);
  void UpdateItem(int32_t index, platform::Value data);
  void UpdateItem(ViewLoopListItem* item, platform::Value data);
  ViewLoopListItem* UpdateItem(const Predicate& func, platform::Value data);
  void UpdateAllItems();
  void RemoveItem(ViewLoopListItem* item);
  void RemoveItem(int32_t index);
  void RemoveItem(const Predicate& func);
  void Select(ViewLoopListItem* item);
  void Select(int32_t index);
  void UnSelect();
  int32_t GetListItemCount() const { return static_cast<int32_t>(items_.size()); }
  ViewLoopListItem* GetListItem(int32_t index) const;
  const std::vector<ViewLoopListItem*>& items() const { return items_; }
  ViewLoopListItem* selectItem() const { return selectItem_; }
  void OnButtonClickItem(platform::GameObject* go);
  void Clean();
  void ScrollToItem(int32_t index, float duration);
  void ScrollToItem(ViewLoopListItem* item, float duration);
  void ScrollToStart(float duration);

  // The scroll view's providers.
  platform::GameObject* GetObject(int idx) override;
  void ReturnObject(platform::Transform* trans) override;
  void ProvideData(platform::Transform* transform, int idx) override;

  // Brings the scroll view up to date with the items when something changed.
  void RefreshIfDirty();
  bool IsDirty() const { return dirty; }
  // Cell objects made so far (clones of the template), for measuring recycling.
  int32_t CreatedObjects() const { return createdObjects_; }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool CheckIndex(int32_t index, const char* operation) const;
  void Forget(ViewLoopListItem* item);

  std::vector<ViewLoopListItem*> items_;
  ViewLoopListItem* selectItem_ = nullptr;
  std::vector<platform::WeakRef<platform::GameObject>> pool_;
  std::unordered_map<const platform::GameObject*, ViewLoopListItem*> go2item;
  bool dirty = false;
  int32_t createdObjects_ = 0;
};

}  // namespace crisp
