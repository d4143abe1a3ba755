/*
 * Builds and manages the item objects of a list. Adding an item takes an object from the pool or
 * clones the template, wraps it in a record, raises the create event, and then raises the update
 * event at once or queues it for Update. items_ owns the records, while selectItem_ and draw_ hold
 * plain pointers to them, so removal clears those too. Scene objects are held weakly and may be
 * gone, so they are checked for null before use.
 */
#include "Library/View/ViewList.h"

#include <algorithm>
#include <string>

#include "Library/Core/Log.h"
#include "Library/Kit/TransformKit.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace crisp {

ViewList::~ViewList() {
  for (int32_t i = 0; i < items_.Count(); ++i) delete items_[i];
  items_.Clear();
}

// Remembers the root's starting position so that Clean can put a scrolled list back there.
void ViewList::Awake() {
  if (platform::GameObject* root = mountRoot.get()) {
    if (platform::RectTransform* rect = root->transform()->asRect()) origi = rect->anchoredPosition3D();
  }
}

void ViewList::Start() {
  if (platform::GameObject* itemTemplate = template_.get()) itemTemplate->SetActive(false);
}

void ViewList::OnDestroy() {
  draw_.clear();
  selectItem_ = nullptr;
}

bool ViewList::CheckIndex(int32_t index, const char* operation) const {
  if (index >= 0 && index < items_.Count()) return true;
  Log::Error(std::string(operation) + ": index " + std::to_string(index) + " is outside the list of " +
             std::to_string(items_.Count()) + " items");
  return false;
}

platform::GameObject* ViewList::Pop() {
  platform::GameObject* go = nullptr;
  // Pooled objects may have been destroyed meanwhile, so dead entries are discarded until a live
  // one turns up.
  while (!pool_.empty() && go == nullptr) {
    go = pool_.back().get();
    pool_.pop_back();
  }
  if (go == nullptr) {
    platform::GameObject* itemTemplate = template_.get();
    if (itemTemplate == nullptr) return nullptr;
    go = platform::Object::Instantiate(itemTemplate);
  }
  // A reused object is renamed too: with a template named Item and nameIndex 3 it becomes Item3,
  // and the next one Item4.
  if (autoRenameItem) {
    if (platform::GameObject* itemTemplate = template_.get()) go->SetName(itemTemplate->name() + std::to_string(nameIndex));
    ++nameIndex;
  }
  if (platform::GameObject* root = mountRoot.get()) TransformKit::SetParent(go->transform(), root->transform());
  return go;
}

// Retires the object but not the record, which the caller deletes afterwards. With pooling the
// object is hidden and moved under the list itself, out of mountRoot.
void ViewList::Push(ViewListItem* item) {
  platform::GameObject* go = item->gameObject.get();
  if (go == nullptr) return;
  if (!pooled) {
    platform::Object::Destroy(go);
    return;
  }
  go->SetActive(false);
  TransformKit::SetParent(go->transform(), transform());
  pool_.push_back(go);
}

void ViewList::RaiseUpdate(ViewListItem* item) {
  OnEvent(OnUpdateItemFunction, {platform::Value(this), platform::Value(item)});
}

ViewListItem* ViewList::CreateItem(platform::Value data) {
  platform::GameObject* go = Pop();
  if (go == nullptr) {
    Log::Error("ViewList " + gameObject()->name() + " has no item template");
    return nullptr;
  }
  auto* item = new ViewListItem();
  item->gameObject = go;
  item->transform = go->transform();
  item->data = std::move(data);
  go->transform()->SetLocalPosition({0, 0, 0});
  // Pooled objects were switched off in Push and the template in Start, so activation has to be
  // explicit.
  go->SetActive(true);
  // The item joins items_ only after CreateItem returns, so handlers of the create event and of an
  // immediate update do not find it in the list yet. With 3 items present, before is 3, also for
  // an insert at index 0.
  const int32_t before = items_.Count();
  OnEvent(OnCreateItemFunction, {platform::Value(this), platform::Value(item), platform::Value(before)});
  if (async) {
    draw_.push_back(item);
  } else {
    RaiseUpdate(item);
  }
  return item;
}

ViewListItem* ViewList::AddItem(platform::Value data) {
  ViewListItem* item = CreateItem(std::move(data));
  if (item != nullptr) items_.Add(item);
  return item;
}

void ViewList::AddItems(const std::vector<platform::Value>& datas) {
  for (const platform::Value& data : datas) AddItem(data);
}

ViewListItem* ViewList::InsertItem(int32_t index, platform::Value data) {
  ViewListItem* item = CreateItem(std::move(data));
  if (item != nullptr) items_.Insert(index, item);
  return item;
}

void ViewList::UpdateItem(int32_t index, platform::Value data) {
  if (!CheckIndex(index, "UpdateItem")) return;
  UpdateItem(items_[index], std::move(data));
}

// Raises the update at once even when async is set; an item still queued is drawn again later by
// Update.
void ViewList::UpdateItem(ViewListItem* item, platform::Value data) {
  if (item == nullptr) return;
  item->data = std::move(data);
  RaiseUpdate(item);
}

void ViewList::UpdateItem(int32_t index) {
  if (!CheckIndex(index, "UpdateItem")) return;
  RaiseUpdate(items_[index]);
}

ViewListItem* ViewList::UpdateItem(const Predicate& func, platform::Value data) {
  for (int32_t i = 0; i < items_.Count(); ++i) {
    if (func(items_[i])) {
      ViewListItem* item = items_[i];
      UpdateItem(item, std::move(data));
      return item;
    }
  }
  return nullptr;
}

void ViewList::UpdateAllItems() {
  for (int32_t i = 0; i < items_.Count(); ++i) RaiseUpdate(items_[i]);
}

// The pointer is only compared until it is found in the list, so null or an item of another list
// ends in the error message.
void ViewList::RemoveItem(ViewListItem* item) {
  int32_t at = -1;
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (items_[i] == item) at = i;
  if (at < 0 || item == nullptr) {
    Log::Error("Item do not exist on list");
    return;
  }
  items_.RemoveAt(at);
  if (selectItem_ == item) selectItem_ = nullptr;
  // A deferred draw of a removed item would hand a freed record to the window.
  draw_.erase(std::remove(draw_.begin(), draw_.end(), item), draw_.end());
  // Push still reads the record, so the delete comes last.
  Push(item);
  delete item;
}

void ViewList::RemoveItem(int32_t index) {
  if (!CheckIndex(index, "RemoveItem")) return;
  RemoveItem(items_[index]);
}

void ViewList::RemoveItem(const Predicate& func) {
  for (int32_t i = 0; i < items_.Count(); ++i) {
    if (func(items_[i])) {
      RemoveItem(items_[i]);
      return;
    }
  }
}

void ViewList::UnSelect() {
  ViewListItem* old = selectItem_;
  if (old == nullptr) return;
  old->selected = false;
  RaiseUpdate(old);
  selectItem_ = nullptr;
}

// Selecting the current item raises nothing. Otherwise the order is: update of the old item,
// update of the new one, then the select event; null just clears the selection.
void ViewList::Select(ViewListItem* item) {
  if (item == selectItem_) return;
  UnSelect();
  if (item == nullptr) return;
  selectItem_ = item;
  item->selected = true;
  RaiseUpdate(item);
  OnEvent(OnSelectItemFunction, {platform::Value(this), platform::Value(item)});
}

// A bad index is ignored without a log entry and the selection stays as it is.
void ViewList::Select(int32_t index) {
  if (index < 0 || index >= items_.Count()) return;
  Select(items_[index]);
}

ViewListItem* ViewList::GetListItem(int32_t index) const {
  if (!CheckIndex(index, "GetListItem")) return nullptr;
  return items_[index];
}

void ViewList::OnButtonClickItem(platform::GameObject* go) {
  if (go == nullptr) return;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    ViewListItem* item = items_[i];
    platform::GameObject* shown = item->gameObject.get();
    if (shown == nullptr) continue;
    // The click may come from a button nested inside the item, hence the ancestor test.
    if (go == shown || go->transform()->IsChildOf(shown->transform())) {
      ViewBase* enclosing = upper();
      if (!OnClickItemFunction.empty() && enclosing != nullptr) {
        enclosing->OnEvent(OnClickItemFunction, {platform::Value(this), platform::Value(item), platform::Value(go)});
      }
      return;
    }
  }
}

void ViewList::Update() {
  // A count of zero or less pauses drawing and keeps the queue.
  if (draw_.empty() || drawCountPerFrame <= 0) return;
  for (int32_t taken = 0; taken < drawCountPerFrame && !draw_.empty(); ++taken) {
    ViewListItem* item = draw_.front();
    draw_.pop_front();
    if (item->gameObject.get() != nullptr) RaiseUpdate(item);
  }
}

void ViewList::Clean() {
  nameIndex = 0;
  selectItem_ = nullptr;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    Push(items_[i]);
    delete items_[i];
  }
  draw_.clear();
  items_.Clear();
  if (platform::GameObject* root = mountRoot.get()) {
    if (platform::RectTransform* rect = root->transform()->asRect()) rect->SetAnchoredPosition3D(origi);
  }
}

void ViewList::ScrollToItem(ViewListItem* item) {
  auto* scroll = GetComponent<platform::ui::ScrollRect>();
  if (scroll == nullptr || item == nullptr) return;
  platform::Transform* itemTransform = item->transform.get();
  platform::RectTransform* itemRect = itemTransform != nullptr ? itemTransform->asRect() : nullptr;
  platform::RectTransform* content = scroll->content();
  platform::RectTransform* viewport = scroll->viewport();
  if (itemRect == nullptr || content == nullptr || viewport == nullptr) return;
  const float h = itemRect->rect().height;
  const float p = itemRect->pivot().y;
  const float yi = itemRect->anchoredPosition().y;
  const float yc = content->anchoredPosition().y;
  const float hv = viewport->rect().height;
  const float hc = content->rect().height;
  const float top = h * (1 - p);
  const float d = yc + yi;
  // Content that fits needs no scrolling, and leaving here keeps hc - hv above zero for the
  // division below.
  if (hv >= hc) return;
  float f = 0;
  if (-d - top > 0) {
    f = -yi - top;
  } else if (h * 0.5f - d >= hv) {
    scroll->SetVerticalNormalizedPosition(std::clamp(scroll->verticalNormalizedPosition(), 0.0f, 1.0f));
    return;
  } else {
    f = h * p - yi - hv;
  }
  // f is the scroll distance from the position 1: with hc 1000, hv 200 and f 200 the result is 1 -
  // 200 / 800 = 0.75.
  scroll->SetVerticalNormalizedPosition(std::clamp(1 - f / (hc - hv), 0.0f, 1.0f));
}

}  // namespace crisp
