// A recycling list of 10,000 items of 40-unit rows in a 600-unit viewport, scrolled from its first
// to its last item 120 units a frame (about 3,300 frames): objects created (goal: the visible
// cells plus a margin, never more) and milliseconds per frame, reported.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Library/View/ViewLoopList.h"
#include "WindowsBenchWorld.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopScrollRect.h"

namespace {

using namespace crisp;

// Both anchors and the pivot share the point (0, 1), so w and h are the rect's own size, not an
// addition to the parent's.
platform::RectTransform* TopLeftRect(platform::Transform* parent, const std::string& name, float w, float h) {
  auto* go = platform::GameObject::Create(name);
  auto* rt = go->AddComponent<platform::RectTransform>();
  rt->SetParent(parent, false);
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({0, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta({w, h});
  return rt;
}

void BM_LoopList10k(benchmark::State& state) {
  bench::World();
  constexpr int kItems = 10000;
  constexpr float kRow = 40, kViewport = 600, kStep = 120;
  for (auto _ : state) {
    // Building the canvas and adding 10,000 items stays out of the library's timing.
    state.PauseTiming();
    auto* canvas = platform::GameObject::CreateWith<platform::ui::Canvas>("ListCanvas");
    platform::RectTransform* viewport = TopLeftRect(canvas->transform(), "Viewport", 400, kViewport);
    viewport->gameObject()->AddComponent<platform::ui::Image>();
    auto* scroll = viewport->gameObject()->AddComponent<platform::ui::LoopScrollRect>();
    scroll->SetContent(TopLeftRect(viewport, "Content", 400, 0));
    platform::RectTransform* cell = TopLeftRect(viewport, "Row", 400, kRow);
    cell->gameObject()->AddComponent<platform::ui::Image>();
    auto* list = viewport->gameObject()->AddComponent<ViewLoopList>();
    list->template_ = cell->gameObject();
    for (int i = 0; i < kItems; ++i) list->AddItem(i);
    // One frame runs on the filled list before the clock starts, so first-frame work is not
    // counted as scrolling.
    bench::World().Step();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    // 10,000 * 40 - 600 = 399,400. Steps of 120 from 0 give 3,329 frames, the last at 399,360, one
    // row short of the end.
    const float end = kItems * kRow - kViewport;
    for (float y = 0; y < end; y += kStep) {
      scroll->content()->SetAnchoredPosition({0, y});
      bench::World().Step();
      ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Each pass assigns the counters afresh, so the report shows the last of the three passes.
    state.counters["objects_created"] = list->CreatedObjects();
    // 600 / 40 = 15 rows, the figure to hold objects_created against.
    state.counters["visible_cells"] = kViewport / kRow;
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["frames"] = frames;
    state.PauseTiming();
    // The whole scene goes while timing is paused, so the next pass starts with a new list and a
    // new object count.
    platform::Object::DestroyImmediate(canvas->gameObject());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoopList10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
