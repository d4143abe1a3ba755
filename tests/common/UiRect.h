// A child object with a UI rectangle anchored at its parent's lower-left corner: `x, y` is the
// rectangle's lower-left corner and `w, h` its size, in canvas units. The layout most UI tests
// place their widgets with.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

namespace crisp::testing {

inline platform::RectTransform* MakeCornerRect(platform::Transform* parent, const std::string& name, float x, float y,
                                               float w, float h) {
  auto* rt = platform::GameObject::Create(name)->AddComponent<platform::RectTransform>();
  rt->SetParent(parent, false);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, y});
  return rt;
}

}  // namespace crisp::testing
