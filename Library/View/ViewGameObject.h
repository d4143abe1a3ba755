// A view over a plain scene object: nothing wrapped, events climb through it.
#pragma once

#include "Library/View/ViewBase.h"

namespace crisp {

class ViewGameObject : public ViewBase {
 public:
  std::string GetViewName() const override { return "ViewGameObject"; }
  std::string GetNamePrefix() const override { return "Go"; }
};

}  // namespace crisp
