// Input field views (plain and rich-text): each text change raises FunOnTextChange and the end of
// editing FunOnSubmit, with the field's object and the text. EnableEvent connects (a second call
// connects a second time), DisableEvent disconnects; the view disconnects when it goes.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/InputField.h"

namespace crisp {

template <class F>
class ViewInputFieldOf : public ViewTemplate<F> {
 public:
  std::string FunOnTextChange;
  std::string FunOnSubmit;
  std::string GetNamePrefix() const override { return "Input"; }

  void EnableEvent() {
    auto* field = static_cast<platform::ui::InputField*>(this->RequireSource("ViewInputField"));
    connection_.Connect(field, &platform::ui::InputField::onValueChanged, [this](const std::string& text) {
      this->OnEvent(FunOnTextChange, {platform::Value(this->gameObject()), platform::Value(text)});
    });
    connection_.Connect(field, &platform::ui::InputField::onEndEdit, [this](const std::string& text) {
      this->OnEvent(FunOnSubmit, {platform::Value(this->gameObject()), platform::Value(text)});
    });
  }
  void DisableEvent() { connection_.DisconnectAll(); }

 protected:
  void Start() override { EnableEvent(); }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  WidgetConnection connection_;
};

class ViewInputField : public ViewInputFieldOf<platform::ui::InputField> {};
class ViewInputFieldPro : public ViewInputFieldOf<platform::ui::InputFieldPro> {};

}  // namespace crisp
