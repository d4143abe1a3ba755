// A reusable sub-view; `script` is set in the template and not read by the framework.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"

namespace crisp {

class ViewWidget : public ViewTemplate<ViewWidget> {
 public:
  std::string script;
  std::string GetViewName() const override { return "Widget"; }
};

}  // namespace crisp
