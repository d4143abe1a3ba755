// Dropdown: a selectable showing the chosen option in its caption; a click opens a list of the
// options above everything else (a nested canvas at a high sorting order) with a blocker behind
// it, so a click outside the list closes it. Choosing an option sets the value and raises
// onValueChanged with its index. DropdownPro is the rich-text variant: captions and items are
// rich-text labels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/WeakRef.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace crisp::platform::ui {

struct OptionData {
  std::string text;
  std::shared_ptr<const Sprite> image;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  static constexpr int kListSortingOrder = 30000;

  Dropdown() = default;
  UIEventInt onValueChanged;
  std::vector<OptionData> options;
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }

  Text* captionText() const { return captionText_.get(); }
  void SetCaptionText(Text* t);
  void RefreshShownValue();

  // The list's look.
  float itemHeight = 28;
  int fontSize = 16;
  Color listColor{0.95f, 0.95f, 0.95f, 1};
  Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
  Color selectedItemColor{0.75f, 0.85f, 1, 1};

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.get() != nullptr; }
  // The option items while shown (their buttons), for tests and views.
  GameObject* listObject() const { return list_.get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;

 protected:
  void OnDisable() override;
  // Adds the label kind of this dropdown to `go`.
  virtual Text* AddLabel(GameObject* go) const;

 private:
  void Set(int v, bool notify);
  void Choose(int index);
  int value_ = 0;
  WeakRef<Text> captionText_;
  WeakRef<GameObject> list_;
  WeakRef<GameObject> blocker_;
};

class DropdownPro : public Dropdown {
 protected:
  Text* AddLabel(GameObject* go) const override;
};

}  // namespace crisp::platform::ui
