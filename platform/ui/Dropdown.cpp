/*
 * Builds the option list anew at each opening and throws it away at closing. Show hangs the list
 * under the dropdown and puts a screen-wide blocker under the root canvas. A click on an item goes
 * through Choose, which hides both and then sets the value, while a click on the blocker only
 * hides them. The weak references to the list and blocker are the open state, so Show fills them
 * and Hide clears them.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace crisp::platform::ui {

namespace {

RectTransform* Child(Transform* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(GameObject::kUILayer);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetParent(parent, false);
  return rt;
}

void Stretch(RectTransform* rt) {
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

// Resets the value without raising onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* t) {
  captionText_ = t;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  // The empty case is split off because the upper bound would be -1, below the lower one, which
  // std::clamp does not allow. With three options, 7 becomes 2.
  if (!options.empty()) v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  else v = 0;
  // An unchanged value still redraws the caption, since the public options may have been edited,
  // but raises no event.
  if (v == value_) {
    RefreshShownValue();
    return;
  }
  // Stored before the event, so listeners that read value() see the new one.
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText_.get())
    caption->SetText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)].text : "");
}

Text* Dropdown::AddLabel(GameObject* go) const { return go->AddComponent<Text>(); }

Text* DropdownPro::AddLabel(GameObject* go) const { return go->AddComponent<TextPro>(); }

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable()) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  if (!canvas) return;
  Canvas* root = canvas->rootCanvas();
  // The blocker is not a child of the dropdown, so its click listener can outlive it; a weak
  // reference turns such a click into nothing.
  WeakRef<Dropdown> self(this);

  // The blocker covers the screen just below the list: a click anywhere else closes the list.
  RectTransform* blocker = Child(root->transform(), "Blocker");
  Stretch(blocker);
  auto* blockerCanvas = blocker->gameObject()->AddComponent<Canvas>();
  blockerCanvas->SetOverrideSorting(true);
  blockerCanvas->SetSortingOrder(kListSortingOrder - 1);
  blocker->gameObject()->AddComponent<GraphicRaycaster>();
  blocker->gameObject()->AddComponent<Image>()->SetColor(Color::clear());
  blocker->gameObject()->AddComponent<Button>()->onClick.AddListener([self] {
    if (Dropdown* d = self.get()) d->Hide();
  });
  blocker_ = blocker->gameObject();

  // The list hangs below the dropdown, as wide as it.
  RectTransform* list = Child(transform(), "Dropdown List");
  // Both anchors lie on the dropdown's bottom edge and the pivot on the list's top edge, so the
  // list grows downwards. Five options at height 28 make it 140 high.
  list->SetAnchorMin({0, 0});
  list->SetAnchorMax({1, 0});
  list->SetPivot({0.5f, 1});
  list->SetSizeDelta({0, itemHeight * static_cast<float>(options.size())});
  list->SetAnchoredPosition({0, 0});
  auto* listCanvas = list->gameObject()->AddComponent<Canvas>();
  listCanvas->SetOverrideSorting(true);
  listCanvas->SetSortingOrder(kListSortingOrder);
  list->gameObject()->AddComponent<GraphicRaycaster>();
  list->gameObject()->AddComponent<Image>()->SetColor(listColor);
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    RectTransform* item = Child(list, "Item " + std::to_string(i) + ": " + options[static_cast<std::size_t>(i)].text);
    item->SetAnchorMin({0, 1});
    item->SetAnchorMax({1, 1});
    item->SetPivot({0.5f, 1});
    item->SetSizeDelta({0, itemHeight});
    // Items stack down from the list's top edge: at height 28, item 2 sits at -56.
    item->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    auto* background = item->gameObject()->AddComponent<Image>();
    background->SetColor(i == value_ ? selectedItemColor : Color(1, 1, 1, 0));
    auto* button = item->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(background);
    // The index is fixed when the list is built; later edits to the options show only at the next
    // opening.
    button->onClick.AddListener([self, i] {
      if (Dropdown* d = self.get()) d->Choose(i);
    });
    RectTransform* labelRect = Child(item, "Item Label");
    Stretch(labelRect);
    labelRect->SetSizeDelta({-16, 0});
    Text* label = AddLabel(labelRect->gameObject());
    label->SetText(options[static_cast<std::size_t>(i)].text);
    label->SetFontSize(fontSize);
    label->SetColor(itemTextColor);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetRaycastTarget(false);
  }
  list_ = list->gameObject();
}

void Dropdown::Hide() {
  // Gone from sight and hits at once; freed at the end of the frame.
  for (WeakRef<GameObject>* part : {&list_, &blocker_}) {
    if (GameObject* go = part->get()) {
      go->SetActive(false);
      Object::Destroy(go);
    }
    *part = nullptr;
  }
}

void Dropdown::Choose(int index) {
  // Closing first lets onValueChanged listeners find the dropdown collapsed.
  Hide();
  SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
  // The blocker hangs under the root canvas, so disabling the dropdown would otherwise leave it
  // covering the screen.
  Hide();
  Selectable::OnDisable();
}

}  // namespace crisp::platform::ui
