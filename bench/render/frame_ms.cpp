// A 1280 x 720 frame of the demo scene (sun with four cascades, eight lights, the post chain) on
// the software rasterizer: milliseconds and draw calls, and the share of the frame spent outside
// the GL driver (culling, recording, state, uniforms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/CrispTypes.h"
#include "CrispRP/PostProcess/PostprocessStack.h"
#include "common/Ratio.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/Resources.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace {

using namespace crisp;
using namespace crisp::platform;

void BM_DemoFrame(benchmark::State& state) {
  Engine engine(std::make_unique<ManualClock>());
  RegisterCrispRPTypes();
  Resources::OverrideRoot(std::string(CRISP_SOURCE_DIR) + "/demo/packaged/Resources");
  std::string error;
  auto device = GlRenderBackend::Create(&error);
  if (!device) {
    state.SkipWithError(("no graphics device: " + error).c_str());
    return;
  }
  auto* asset = Resources::Load<CrispRenderPipelineAsset>("Render/CrispPipeline");
  std::ifstream file(std::string(CRISP_SOURCE_DIR) + "/demo/packaged/Scenes/RenderDemo.json");
  auto document = nlohmann::json::parse(file, nullptr, false);
  // The demo's camera orbit belongs to the application; a still camera measures the same frame.
  if (document.is_object() && document.contains("roots"))
    for (auto& root : document["roots"])
      if (root.contains("components"))
        std::erase_if(root["components"].get_ref<nlohmann::json::array_t&>(),
                      [](const nlohmann::json& c) { return c.value("type", "") == "RenderDemoOrbit"; });
  Scene* scene = SceneManager::CreateScene("RenderDemo");
  if (!asset || !ObjectDocument::ReadScene(document, *scene, &error)) {
    state.SkipWithError(("demo content does not load: " + error).c_str());
    return;
  }
  // The post chain: all three effects on.
  std::vector<CrispPostprocessStack*> stacks;
  Object::FindObjectsOfType(stacks);
  for (auto* s : stacks) {
    s->mosaicSetting.active = s->greySetting.active = s->flipSetting.active = true;
    s->mosaicSetting.size = 1;
    s->Rebuild();
  }
  Display::SetSize(1280, 720);
  RenderPipelineManager::SetBackend(device.get());
  RenderPipelineManager::SetAsset(asset);
  for (int i = 0; i < 2; ++i) RenderPipelineManager::RenderFrame();  // programs compiled, pools filled
  double driver = 0, total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    device->ResetStatistics();
    RenderPipelineManager::RenderFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    driver += device->lastFrameDriverSeconds();
  }
  state.counters["draw_calls"] = double(device->drawCalls());
  state.counters["share_outside_driver"] = total > 0 ? 1.0 - driver / total : 0;
  std::printf("FRAME frame_ms %.2f draw_calls %d share_outside_driver %.3f\n", 1000 * total / double(state.iterations()),
              device->drawCalls(), total > 0 ? 1.0 - driver / total : 0.0);
  RenderPipelineManager::Shutdown();
  RenderPipelineManager::SetAsset(nullptr);
  RenderPipelineManager::SetBackend(nullptr);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
