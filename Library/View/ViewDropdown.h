// Dropdown views (plain and rich-text): a selection raises FunOnPlayDropdownSound, then
// FunOnDropdownValueChange, with the dropdown's object and the option index.
#pragma once

#include <cstdint>
#include <string>

#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"
#include "platform/ui/Dropdown.h"

namespace crisp {

// Turns a dropdown's selection signal into two view events. Start connects one callback to the
// source component, the callback raises the sound event before the value event with the same
// arguments, and OnDestroy drops the connection. D is expected to be Dropdown or derived from it,
// since Start casts the source to that type.
template <class D>
class ViewDropdownOf : public ViewTemplate<D> {
 public:
  std::string FunOnPlayDropdownSound = "OnPlayDropdownSound";
  std::string FunOnDropdownValueChange;
  std::string GetNamePrefix() const override { return "Dropdown"; }

 protected:
  void Start() override {
    connection_.Connect(static_cast<platform::ui::Dropdown*>(this->RequireSource("ViewDropdown")),
                        &platform::ui::Dropdown::onValueChanged, [this](int index) {
                          // The index is passed on as an int32_t, the type handlers receive inside
                          // the Value.
                          const int32_t value = index;
                          this->OnEvent(FunOnPlayDropdownSound,
                                        {platform::Value(this->gameObject()), platform::Value(value)});
                          this->OnEvent(FunOnDropdownValueChange,
                                        {platform::Value(this->gameObject()), platform::Value(value)});
                        });
  }
  // The callback captures this, so it must be disconnected before the view is gone.
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  WidgetConnection connection_;
};

class ViewDropdown : public ViewDropdownOf<platform::ui::Dropdown> {
 public:
  std::string GetViewName() const override { return "Dropdown"; }
};

class ViewDropdownPro : public ViewDropdownOf<platform::ui::DropdownPro> {};

}  // namespace crisp
