// The scenes the UI benchmarks share: an engine on a manual clock with the graphics device open,
// and helpers to lay out grids of widgets on 1280 x 720 screen-space canvases.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace crisp::bench {

struct UiBenchWorld {
  UiBenchWorld() : engine(std::make_unique<platform::ManualClock>()) {
    platform::Screen::SetSize(1280, 720);
    platform::GraphicsDevice::Open();
  }
  static platform::ui::Canvas* MakeCanvas(const std::string& name, int order) {
    auto* canvas = platform::GameObject::CreateWith<platform::ui::Canvas>(name);
    canvas->SetSortingOrder(order);
    canvas->gameObject()->AddComponent<platform::ui::GraphicRaycaster>();
    canvas->Refresh();
    return canvas;
  }
  static platform::RectTransform* MakeRect(platform::Transform* parent, float x, float y, float w, float h) {
    auto* go = platform::GameObject::Create("w");
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
  }
  platform::Engine engine;
};

// One engine may exist at a time: every benchmark builds its scene in this world.
inline UiBenchWorld& SharedWorld() {
  static UiBenchWorld world;
  return world;
}

// Shows only the canvases of the benchmark that runs.
inline void ShowOnly(const std::vector<platform::ui::Canvas*>& shown) {
  static std::vector<platform::ui::Canvas*> all;
  for (platform::ui::Canvas* c : shown)
    if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
  for (platform::ui::Canvas* c : all)
    c->gameObject()->SetActive(std::find(shown.begin(), shown.end(), c) != shown.end());
}

}  // namespace crisp::bench
