// ViewList: one scene object per data item, cloned from `template_` under `mountRoot`, with
// optional pooling of removed objects and optional deferred drawing (`async`, `drawCountPerFrame`
// per frame). Raises four configurable events: create (list, item, count before it), update
// (list, item), select (list, item), and click (list, item, clicked object) on the enclosing view.
//
// Index operations check their index: an index outside the list logs an error and does nothing
// (none for getters). A removed item leaves the deferred-draw queue too. Item records belong to
// the list and are valid until removed or cleaned. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Library/Core/BetterList.h"
#include "Library/View/ViewBase.h"
#include "Library/View/ViewListItem.h"
#include "platform/math/Vector3.h"

namespace crisp {

class ViewList : public ViewBase {
 public:
  using Predicate = std::function<bool(ViewListItem*)>;

  std::string OnCreateItemFunction;
  std::string OnUpdateItemFunction;
  std::string OnClickItemFunction;
  std::string OnSelectItemFunction;
  platform::WeakRef<platform::GameObject> mountRoot;
  // The item template ("template" in templates).
  platform::WeakRef<platform::GameObject> template_;
  platform::Vector3 origi;
  bool pooled = false;
  bool autoScroll = false;
  bool async = false;
  int32_t drawCountPerFrame = 1;
  bool autoRenameItem = false;

  ~ViewList() override;
  std::string GetViewName() const override { return "ViewList"; }
  std::string GetNamePrefix() const override { return "List"; }

  ViewListItem* AddItem(platform::Value data);
  void AddItems(const std::vector<platform::Value>& datas);
  ViewListItem* InsertItem(int32_t index, platform::Value data);
  void UpdateItem(int32_t index, platform::Value data);
  void UpdateItem(ViewListItem* item, platform::Value data);
  void UpdateItem(int32_t index);
  ViewListItem* UpdateItem(const Predicate& func, platform::Value data);
  void UpdateAllItems();
  void RemoveItem(ViewListItem* item);
  void RemoveItem(int32_t index);
  void RemoveItem(const Predicate& func);
  void Select(ViewListItem* item);
  void Select(int32_t index);
  void UnSelect();
  int32_t GetListItemCount() const { return items_.Count(); }
  ViewListItem* GetListItem(int32_t index) const;
  const BetterList<ViewListItem*>& items() const { return items_; }
  ViewListItem* selectItem() const { return selectItem_; }
  // What item buttons reach: raises the click event on the enclosing view for the item showing
  // `go` (or an ancestor of it). Does not select.
  void OnButtonClickItem(platform::GameObject* go);
  void Clean();
  void ScrollToItem(ViewListItem* item);
  // Items waiting for their deferred draw.
  int32_t PendingDraws() const { return static_cast<int32_t>(draw_.size()); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::GameObject* Pop();
  void Push(ViewListItem* item);
  ViewListItem* CreateItem(platform::Value data);
  void RaiseUpdate(ViewListItem* item);
  bool CheckIndex(int32_t index, const char* operation) const;

  BetterList<ViewListItem*> items_;
  ViewListItem* selectItem_ = nullptr;
  std::deque<ViewListItem*> draw_;
  std::vector<platform::WeakRef<platform::GameObject>> pool_;
  int32_t nameIndex = 0;
};

}  // namespace crisp
