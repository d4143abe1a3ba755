// Routing a pointer through 1,000 raycast targets on 10 overlapping canvases (the event system's
// raycast: every canvas's hits, topmost first), against a plain loop over the same rectangles
// that collects the hits and picks the topmost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "UiBenchScene.h"
#include "common/Ratio.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {

using namespace crisp::platform;
using namespace crisp::platform::ui;

// Builds the widgets and a plain copy of their rectangles together, so both benchmarks test the
// same 1,000 targets.
struct Targets {
  Targets() {
    crisp::bench::SharedWorld();
    system = GameObject::CreateWith<EventSystem>("EventSystem");
    for (int c = 0; c < 10; ++c) {
      Canvas* canvas = crisp::bench::UiBenchWorld::MakeCanvas("Canvas", c);
      canvases.push_back(canvas);
      for (int i = 0; i < 100; ++i) {
        // Scatters the targets repeatably: c = 2, i = 40 gives x = 1502 % 1200 = 302 and y = 2134
        // % 680 = 94. With 80 x 40 rectangles the far edges reach at most 1279 and 719, inside the
        // screen.
        const float x = static_cast<float>((i * 37 + c * 11) % 1200), y = static_cast<float>((i * 53 + c * 7) % 680);
        auto* image = crisp::bench::UiBenchWorld::MakeRect(canvas->transform(), x, y, 80, 40)->gameObject()->AddComponent<ui::Image>();
        rects.push_back({CanvasSpace::RectInCanvas(*image->rectTransform(), *canvas), c, i});
      }
      // MakeCanvas refreshed the canvas while it was still empty, so it is refreshed again with
      // its images.
      canvas->Refresh();
    }
    // Points spread over the screen.
    for (int i = 0; i < 64; ++i) points.push_back({static_cast<float>((i * 97) % 1280), static_cast<float>((i * 61) % 720)});
  }
  struct Plain {
    Rect rect;  // in canvas space (centred on the screen)
    int order, depth;
  };
  EventSystem* system = nullptr;
  std::vector<Canvas*> canvases;
  std::vector<Plain> rects;
  std::vector<Vector2> points;
};

Targets& Shared() {
  static Targets t;
  // Runs on every call, not just the first, because another benchmark may have hidden these
  // canvases since.
  crisp::bench::ShowOnly(t.canvases);
  return t;
}

void BM_EventSystemRaycast(benchmark::State& state) {
  Targets& t = Shared();
  std::vector<RaycastResult> hits;
  std::size_t p = 0;
  for (auto _ : state) {
    t.system->RaycastAll(t.points[p++ % t.points.size()], hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_EventSystemRaycast);

void BM_PlainRectLoop(benchmark::State& state) {
  Targets& t = Shared();
  std::vector<const Targets::Plain*> hits;
  std::size_t p = 0;
  for (auto _ : state) {
    const Vector2 screen = t.points[p++ % t.points.size()];
    // Moves the origin from the screen's corner to its centre, half of 1280 x 720: point (97, 61)
    // becomes (-543, -299).
    const Vector2 local{screen.x - 640, screen.y - 360};
    // Clearing keeps the capacity, so later iterations seldom allocate.
    hits.clear();
    for (const auto& r : t.rects)
      if (r.rect.Contains(local)) hits.push_back(&r);
    // Higher order wins, then higher depth: order 8, depth 3 comes before order 7, depth 99. The
    // topmost hit ends up first.
    std::sort(hits.begin(), hits.end(), [](const auto* a, const auto* b) {
      return a->order != b->order ? a->order > b->order : a->depth > b->depth;
    });
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_PlainRectLoop);

const crisp::bench::Comparing kRaycast{"raycast_1000", "BM_EventSystemRaycast", "BM_PlainRectLoop"};

}  // namespace
