// Rebuilding the batches of a canvas of 1,000 widgets (500 panels, 500 labels on them) after one
// of them changes colour, against filling the same vertices into a plain array. A second pair
// measures the full rebuild after one widget moves (depths, grouping and every vertex again).
// The draw calls of one frame are reported as a counter.
#include <benchmark/benchmark.h>

#include <vector>

#include "UiBenchScene.h"
#include "common/Ratio.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/ui/CanvasBatcher.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"

namespace {

using namespace crisp::platform;
using namespace crisp::platform::ui;

struct Grid {
  Grid() {
    crisp::bench::SharedWorld();
    canvas = crisp::bench::UiBenchWorld::MakeCanvas("Grid", 0);
    for (int i = 0; i < 500; ++i) {
      const float x = static_cast<float>(i % 25) * 50, y = static_cast<float>(i / 25) * 35;
      auto* panel = crisp::bench::UiBenchWorld::MakeRect(canvas->transform(), x, y, 48, 33)->gameObject()->AddComponent<ui::Image>();
      panel->SetColor(Color(0.2f, 0.3f, 0.5f, 1));
      images.push_back(panel);
      auto* label = crisp::bench::UiBenchWorld::MakeRect(panel->transform(), 2, 2, 44, 29)->gameObject()->AddComponent<Text>();
      label->SetText("Item " + std::to_string(i));
      label->SetFontSize(12);
    }
    canvas->Refresh();
  }
  Canvas* canvas = nullptr;
  std::vector<ui::Image*> images;
};

Grid& SharedGrid() {
  static Grid grid;
  crisp::bench::ShowOnly({grid.canvas});
  return grid;
}

void BM_CanvasRebuildAfterColourChange(benchmark::State& state) {
  Grid& g = SharedGrid();
  int i = 0;
  for (auto _ : state) {
    g.images[static_cast<std::size_t>(i % 500)]->SetColor(((i / 500) & 1) ? Color::red() : Color::green());
    g.canvas->Refresh();
    ++i;
  }
  // One frame drawn through the device, for the draw-call count.
  GpuRenderTarget target("bench", Screen::width(), Screen::height());
  UIRenderer renderer;
  renderer.Render(target);
  state.counters["draw_calls"] = renderer.drawCalls();
  state.counters["batches"] = static_cast<double>(g.canvas->batcher().batches().size());
}
BENCHMARK(BM_CanvasRebuildAfterColourChange);

void BM_CanvasRebuildAfterMove(benchmark::State& state) {
  Grid& g = SharedGrid();
  int i = 0;
  for (auto _ : state) {
    RectTransform* rt = g.images[static_cast<std::size_t>(i % 500)]->rectTransform();
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{((i / 500) & 1) ? 1.0f : -1.0f, 0});
    g.canvas->Refresh();
    ++i;
  }
  state.counters["full_rebuilds"] = g.canvas->batcher().fullRebuilds();
}
BENCHMARK(BM_CanvasRebuildAfterMove);

// The peer: every widget's local vertices transformed into canvas space and written into one
// plain array, in order.
struct PlainWidget {
  Matrix4x4 toCanvas;
  std::vector<UIVertex> vertices;
};

std::vector<PlainWidget> PlainCopy(Grid& g) {
  std::vector<PlainWidget> widgets;
  for (const CanvasGraphicEntry& e : g.canvas->batcher().entries())
    widgets.push_back({e.toCanvas, e.graphic->mesh().vertices()});
  return widgets;
}

void BM_PlainVertexFill(benchmark::State& state) {
  std::vector<PlainWidget> widgets = PlainCopy(SharedGrid());
  std::vector<BatchVertex> out;
  for (auto _ : state) {
    out.clear();
    for (const PlainWidget& w : widgets)
      for (const UIVertex& v : w.vertices) {
        const Vector3 p = w.toCanvas.MultiplyPoint3x4(v.position);
        out.push_back({p.x, p.y, 0, v.color.r, v.color.g, v.color.b, v.color.a, v.uv0.x, v.uv0.y});
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["vertices"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PlainVertexFill);

const crisp::bench::Comparing kRebuild{"canvas_rebuild_1000", "BM_CanvasRebuildAfterColourChange", "BM_PlainVertexFill"};
const crisp::bench::Comparing kFullRebuild{"canvas_full_rebuild_1000", "BM_CanvasRebuildAfterMove", "BM_PlainVertexFill"};

}  // namespace
