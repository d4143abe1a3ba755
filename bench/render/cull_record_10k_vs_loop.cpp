// Culling and command recording for 10,000 renderers (what one camera costs on the CPU before the
// device runs anything), against a plain loop testing the same bounds against the same frustum.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CrispRP/CrispTypes.h"
#include "common/Ratio.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScriptableRenderContext.h"

namespace {

using namespace crisp::platform;

constexpr int kSide = 100;  // 100 x 100 renderers, two units apart

// The device's execution is excluded: this one does nothing with what it is given.
class NoDevice : public RenderBackend {};

struct World {
  World() : engine(std::make_unique<ManualClock>()) {
    crisp::RegisterCrispRPTypes();
    Display::SetSize(1280, 720);
    material = std::make_unique<Material>(Shader::Find("Crisp/Lit"));
    for (int z = 0; z < kSide; ++z) {
      for (int x = 0; x < kSide; ++x) {
        auto* go = GameObject::Create("r");
        go->transform()->SetLocalPosition({float(x - kSide / 2) * 2, 0, float(z - kSide / 2) * 2});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = "Cube";
        r->SetSharedMaterial(material.get());
      }
    }
    // From one corner over the field: about a third of the renderers are in view.
    auto* eye = GameObject::Create("Camera");
    eye->transform()->SetLocalPosition({0, 30, -60});
    eye->transform()->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    camera = eye->AddComponent<Camera>();
    camera->farClipPlane = 300;
    RendererRegistry::Instance().Refresh();
    camera->TryGetCullingParameters(parameters);
    context.SetBackend(&device);
  }
  Engine engine;
  std::unique_ptr<Material> material;
  Camera* camera = nullptr;
  ScriptableCullingParameters parameters;
  NoDevice device;
  ScriptableRenderContext context;
};

void BM_CullAndRecord(benchmark::State& state) {
  World w;
  SortingSettings sorting(*w.camera);
  sorting.criteria = SortingCriteria::CommonOpaque;
  DrawingSettings drawing(ShaderTagId("UniversalForward"), sorting);
  const FilteringSettings filtering(RenderQueueRange::opaque());
  size_t drawn = 0;
  for (auto _ : state) {
    CullingResults results = w.context.Cull(w.parameters);
    w.context.DrawRenderers(results, drawing, filtering);
    drawn = w.context.pendingDrawItems().size();
    w.context.Submit();
  }
  state.counters["visible"] = double(drawn);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CullAndRecord);

void BM_PlainFrustumLoop(benchmark::State& state) {
  World w;
  const std::vector<Bounds>& bounds = RendererRegistry::Instance().worldBounds();
  std::vector<int> visible;
  visible.reserve(bounds.size());
  for (auto _ : state) {
    visible.clear();
    for (size_t i = 0; i < bounds.size(); ++i)
      if (TestPlanesAABB(w.parameters.cullingPlanes.data(), 6, bounds[i])) visible.push_back(int(i));
    benchmark::DoNotOptimize(visible.data());
  }
  state.counters["visible"] = double(visible.size());
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PlainFrustumLoop);

const crisp::bench::Comparing kCull{"cull_record_10k_vs_loop", "BM_CullAndRecord", "BM_PlainFrustumLoop"};

}  // namespace
