// The renderer frame: which passes run for which settings, what RenderingData holds, camera
// events and skipped cameras, temporaries and keywords over frames, disposal.
#include <gtest/gtest.h>

#include <functional>

#include "CrispRP/CommandBufferExtension.h"
#include "CrispRP/CrispAdditionalCameraData.h"
#include "CrispRP/CrispRenderPipeline.h"
#include "CrispRP/RenderPass.h"
#include "PipelineFixture.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ShaderGlobals.h"

namespace crisp::testing {
namespace {

using namespace platform;

// These tests read pass lists, recorded events, keywords and fields rather than pixels, so they
// ask for no GPU.
class RendererFrameTest : public PipelineFixture {
 protected:
  bool UsesGpu() const override { return false; }

  // Reads the list left by the latest frame, in execution order, so call it after Frame().
  std::vector<std::string> PassNames() {
    std::vector<std::string> names;
    for (RenderPass* p : renderer().passs) names.push_back(p->cmd.name);
    return names;
  }
};

// The order is part of the check. The indexes are 0 to 6, so an insert at 7 appends to the
// unchanged list.
const std::vector<std::string> kBasePasses = {"RenderPassMainLight", "RenderPassAdditionalLight", "RenderPassCamera",
                                              "RenderPassOpaque",    "RenderPassSkybox",          "RenderPassTransparent",
                                              "RenderPassUnsupport"};

// One row of the table: configure changes the asset and camera after they were reset, passes is
// the exact list expected, and toBuffer says whether the camera should draw into a buffer instead
// of straight to its target.
struct PassCase {
  const char* name;
  std::function<void(CrispRenderPipelineAsset&, Camera&)> configure;
  std::vector<std::string> passes;
  bool toBuffer;
};

// Inserts are applied from left to right, and each index counts in the list as already grown. For
// the copies, index 4 puts CopyColor between Opaque (3) and Skybox, 5 puts CopyDepth right behind
// it, and the list is then nine long, so 9 appends FinalBlit.
std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::pair<size_t, const char*>> inserts) {
  for (auto [at, name] : inserts) base.insert(base.begin() + std::ptrdiff_t(at), name);
  return base;
}

TEST_F(RendererFrameTest, PassListFollowsTheSettingsOfEachFrame) {
  // The scale rows sit on both sides of a tolerance around 1: being off by 0.005 still draws
  // directly, while 0.02 needs a buffer and the final blit. HDR takes both the asset's and the
  // camera's consent. Switching both lights off drops the first two passes, hence the list that
  // starts at index 2.
  const std::vector<PassCase> cases = {
      {"everything off", [](auto&, auto&) {}, kBasePasses, false},
      {"scale 0.995", [](auto& a, auto&) { a.qualitySettings.renderScale = 0.995f; }, kBasePasses, false},
      {"scale 1.005", [](auto& a, auto&) { a.qualitySettings.renderScale = 1.005f; }, kBasePasses, false},
      {"scale 0.98", [](auto& a, auto&) { a.qualitySettings.renderScale = 0.98f; },
       With(kBasePasses, {{7, "RenderPassFinalBlit"}}), true},
      {"scale 1.02", [](auto& a, auto&) { a.qualitySettings.renderScale = 1.02f; },
       With(kBasePasses, {{7, "RenderPassFinalBlit"}}), true},
      {"HDR asset, camera without HDR", [](auto& a, auto& c) { a.qualitySettings.allowHDR = true; c.allowHDR = false; },
       kBasePasses, false},
      {"HDR", [](auto& a, auto&) { a.qualitySettings.allowHDR = true; }, With(kBasePasses, {{7, "RenderPassFinalBlit"}}), true},
      {"MSAA", [](auto& a, auto&) { a.qualitySettings.antiAliasing = MSAA::_4x; },
       With(kBasePasses, {{7, "RenderPassFinalBlit"}}), true},
      {"post-processing", [](auto& a, auto&) { a.postProcessing = true; },
       With(kBasePasses, {{7, "RenderPassPostProcess"}, {8, "RenderPassFinalBlit"}}), true},
      {"copies switched on after the renderer was built",
       [](auto& a, auto&) { a.opaqueTexture = true; a.depthTexture = true; },
       With(kBasePasses, {{4, "RenderPassCopyColor"}, {5, "RenderPassCopyDepth"}, {9, "RenderPassFinalBlit"}}), true},
      {"lights off", [](auto& a, auto&) { a.mainLightSetting.enable = false; a.additionalLightSettings.enable = false; },
       std::vector<std::string>(kBasePasses.begin() + 2, kBasePasses.end()), false},
  };
  Camera* camera = AddCamera({0, 1, -5}, {0, 0, 0});
  Frame();  // the renderer exists from here on, built with every flag off
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the defaults of a new asset, with HDR and the optional textures off, so
    // that nothing leaks from the row before. The camera's own HDR flag is restored too because
    // one row clears it. The reset has to come before configure, or it would undo the row's
    // changes.
    const CrispRenderPipelineAsset fresh;
    asset->qualitySettings = fresh.qualitySettings;
    asset->qualitySettings.allowHDR = false;
    asset->mainLightSetting = fresh.mainLightSetting;
    asset->additionalLightSettings = fresh.additionalLightSettings;
    asset->opaqueTexture = asset->depthTexture = asset->postProcessing = false;
    camera->allowHDR = true;
    c.configure(*asset, *camera);
    Frame();
    EXPECT_EQ(PassNames(), c.passes);
    EXPECT_EQ(renderer().renderingData().isRenderingToBuffer, c.toBuffer);
  }
}

TEST_F(RendererFrameTest, RenderingDataDescribesTheCamera) {
  Camera* camera = AddCamera({0, 1, -5}, {0, 0, 0});
  camera->farClipPlane = 20;
  Frame();
  const RenderingData& d = renderer().renderingData();
  EXPECT_EQ(d.renderBufferSize, Vector2Int(160, 120));
  EXPECT_EQ(d.renderingLayerMask, 0xFFFFFFFFu);
  EXPECT_EQ(d.coloRenderTextureFormat, RenderTextureFormat::Default);
  // Without post-processing the colour attachment is the final image; the second half of the test
  // turns it on and expects a separate final texture.
  EXPECT_EQ(d.finalTextureId, RenderingData::kColorAttachmentId);
  // The scene has no light, and -1 stands for no main light.
  EXPECT_EQ(d.mainLightIndex, -1);
  EXPECT_FLOAT_EQ(d.cullingResults.parameters().shadowDistance, 20);  // the far plane is nearer than 30

  // The mask comes from this optional component; without it, as in the frame above, all 32 bits
  // are set.
  camera->gameObject()->AddComponent<CrispAdditionalCameraData>()->renderingLayerMask = 6;
  asset->postProcessing = true;
  asset->qualitySettings.allowHDR = true;
  Frame();
  EXPECT_EQ(renderer().renderingData().renderingLayerMask, 6u);
  EXPECT_EQ(renderer().renderingData().finalTextureId, RenderingData::kCameraFinalTextureId);
  EXPECT_EQ(renderer().renderingData().coloRenderTextureFormat, RenderTextureFormat::DefaultHDR);
}

TEST_F(RendererFrameTest, CamerasWithoutPixelsOrTargetsAreSkippedWhileTheirEventsFire) {
  LogCapture log;
  Camera* squeezed = AddCamera({0, 1, -5}, {0, 0, 0});
  // A viewport of width 0 covers no pixels at any screen size.
  squeezed->rect = Rect(0, 0, 0, 1);
  Camera* normal = AddCamera({0, 1, -5}, {0, 0, 0});
  normal->depth = 1;
  std::vector<std::string> events;
  // The handlers capture a local list by reference and are registered on the pipeline class, so
  // they must be removed before the test returns. std::to_string prints six decimals, which is why
  // a depth of 0 is expected as "0.000000".
  const int pre = CrispRenderPipeline::onPreRender().Add([&](const Camera& c) { events.push_back("pre " + std::to_string(c.depth)); });
  const int post = CrispRenderPipeline::onPostRender().Add([&](const Camera& c) { events.push_back("post " + std::to_string(c.depth)); });
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"pre 0.000000", "post 0.000000", "pre 1.000000", "post 1.000000"}));
  EXPECT_EQ(recorder.EventsStartingWith("camera").size(), 1u);  // only the camera with pixels drew

  // No screen and no target texture: a clear error, once, and the other cameras still draw.
  Display::SetSize(0, 0);
  auto* go = GameObject::Create("Offscreen");
  auto* offscreen = go->AddComponent<Camera>();
  RenderTexture target({64, 32, 0, RenderTextureFormat::Default, FilterMode::Bilinear, 1});
  offscreen->targetTexture = &target;
  offscreen->depth = 2;
  recorder.events.clear();
  Frame();
  Frame();
  // Only the camera with a target texture can draw now, once in each of the two frames.
  EXPECT_EQ(recorder.EventsStartingWith("camera").size(), 2u);
  int reports = 0;
  // Two screen cameras over two frames would give four reports if the error were repeated every
  // frame.
  for (const auto& t : log.Texts())
    if (t.find("has no target to draw into") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 2);  // once for each of the two screen cameras
  CrispRenderPipeline::onPreRender().Remove(pre);
  CrispRenderPipeline::onPostRender().Remove(post);
}

TEST_F(RendererFrameTest, TemporariesHaveTheirFormatsAndAreReleasedEveryFrame) {
  asset->qualitySettings.allowHDR = true;
  asset->qualitySettings.antiAliasing = MSAA::_4x;
  asset->postProcessing = true;
  asset->opaqueTexture = true;
  asset->depthTexture = true;
  AddCamera({0, 1, -5}, {0, 0, 0});
  // The second round has to produce the same list again, which would fail if a temporary were
  // carried over from the first frame.
  for (int frame = 0; frame < 2; ++frame) {
    recorder.events.clear();
    Frame();
    // The order counts as well. With no lights in the scene the shadow maps are still allocated,
    // at 1x1. Only the two camera attachments have four samples; the copies, the intermediate
    // results and the final texture have one.
    const std::vector<std::string> expected = {
        "alloc _MainLightShadowmapTexture 1x1 d32 Shadowmap bilinear s1",
        "alloc _AdditionalLightsShadowmapTexture 1x1 d32 Shadowmap bilinear s1",
        "alloc _CameraColorAttachment 160x120 d0 DefaultHDR bilinear s4",
        "alloc _CameraDepthAttachment 160x120 d32 Depth point s4",
        "alloc _CameraOpaqueTexture 160x120 d0 DefaultHDR bilinear s1",
        "alloc _CameraDepthTexture 160x120 d32 Depth point s1",
        "alloc _MiddleResult 160x120 d0 DefaultHDR bilinear s1",
        "alloc _MiddleResult2 160x120 d0 DefaultHDR bilinear s1",
        "alloc _CameraFinalTextureId 160x120 d0 DefaultHDR bilinear s1"};
    EXPECT_EQ(recorder.EventsStartingWith("alloc"), expected);
    // Only the number of releases is compared, so their order is free.
    EXPECT_EQ(recorder.EventsStartingWith("release").size(), expected.size());
    EXPECT_EQ(recorder.temporariesLeftAtFrameEnd(), 0);
  }
}

// Keywords are global and outlive the frame that set them. Each step therefore changes settings,
// runs a frame and checks that keywords no longer wanted were switched off, not merely that new
// ones came on.
TEST_F(RendererFrameTest, GlobalKeywordsFollowTheSettingsAcrossFrames) {
  BuildCubeOnPlane();
  asset->shadowSettings.cascadeCount = 4;
  asset->shadowSettings.softShadow = true;
  const ShaderGlobals& g = ShaderGlobals::Instance();
  Frame();
  EXPECT_TRUE(g.IsKeywordEnabled("SHADOWS_SHADOWMASK"));
  EXPECT_TRUE(g.IsKeywordEnabled("_SHADOWS_SOFT"));
  EXPECT_TRUE(g.IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  EXPECT_TRUE(g.IsKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE"));

  asset->shadowSettings.SetCascadeCount(1);
  asset->shadowSettings.softShadow = false;
  asset->mixedLighting = false;
  Frame();
  EXPECT_TRUE(g.IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  EXPECT_FALSE(g.IsKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE"));  // one cascade samples as one
  EXPECT_FALSE(g.IsKeywordEnabled("_SHADOWS_SOFT"));
  EXPECT_FALSE(g.IsKeywordEnabled("SHADOWS_SHADOWMASK"));

  asset->mainLightSetting.castShadows = false;
  asset->additionalLightSettings.castShadows = true;
  Frame();
  EXPECT_FALSE(g.IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  EXPECT_TRUE(g.IsKeywordEnabled("_ADDITIONAL_LIGHT_SHADOWS"));
  asset->additionalLightSettings.castShadows = false;
  Frame();
  EXPECT_FALSE(g.IsKeywordEnabled("_ADDITIONAL_LIGHT_SHADOWS"));
}

TEST_F(RendererFrameTest, CascadeCountIsKeptWithinTheArrays) {
  ShadowSettings s;
  // Values below 1 rise to 1, 3 stays as it is, and 7 drops to 4.
  for (auto [given, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {3, 3}, {7, 4}}) {
    s.SetCascadeCount(given);
    EXPECT_EQ(s.cascadeCount, kept);
  }
  CrispRenderPipelineAsset loaded;
  // Writing the fields directly goes around the setter, so OnAfterDeserialize has to apply the
  // limits itself: 9 cascades become 4 and 12 lights per object become 8.
  loaded.shadowSettings.cascadeCount = 9;
  loaded.additionalLightSettings.perObjectLimit = 12;
  loaded.OnAfterDeserialize();
  EXPECT_EQ(loaded.shadowSettings.cascadeCount, 4);
  EXPECT_EQ(loaded.additionalLightSettings.perObjectLimit, 8);

  // Set past the range behind the asset's back: the pass still stays within its four entries.
  BuildCubeOnPlane();
  asset->shadowSettings.cascadeCount = 6;
  recorder.events.clear();
  Frame();
  // A shadow draw is expected once per cascade, so counting the events that end in "shadows" tells
  // how many cascades really ran.
  int shadowDraws = 0;
  for (const auto& e : recorder.EventsStartingWith("draw"))
    if (e.ends_with("shadows")) ++shadowDraws;
  EXPECT_EQ(shadowDraws, 4);
}

TEST_F(RendererFrameTest, DisposeReleasesMaterialsTexturesAndBuffers) {
  AddCamera({0, 1, -5}, {0, 0, 0});
  Frame();
  // The reference is taken before disposal and read after it, so Dispose may release what the
  // renderer holds but must leave the renderer object itself alive.
  CrispRenderer& r = renderer();
  RenderPipelineManager::currentPipeline()->Dispose();  // what shutdown does before freeing it
  EXPECT_EQ(r.copyMaterial, nullptr);
  EXPECT_EQ(r.missingTexture, nullptr);
  EXPECT_TRUE(r.passs.empty());
}

TEST_F(RendererFrameTest, MainLightIsTheSunOrTheBrightestDirectionalLight) {
  // The two lights differ only in intensity, so the first check rests on brightness alone.
  Light* a = AddLight(LightType::Directional, {}, {50, 0, 0}, Color::white(), 1.0f);
  Light* b = AddLight(LightType::Directional, {}, {50, 0, 0}, Color::white(), 2.0f);
  // The entries keep their default lightType, which has to count as directional for the first
  // check to hold.
  std::vector<VisibleLight> lights(2);
  lights[0].light = a;
  lights[1].light = b;
  EXPECT_EQ(RenderUtils::GetMainLightIndex(lights), 1);
  // The chosen sun wins although the other light is twice as bright.
  RenderSettings::sun() = a;
  EXPECT_EQ(RenderUtils::GetMainLightIndex(lights), 0);
  // The sun is a global setting; clearing it lets brightness decide again.
  RenderSettings::sun() = nullptr;
  // The type is read from the list entry: the Light behind it is still directional, yet it no
  // longer counts.
  lights[1].lightType = LightType::Point;
  EXPECT_EQ(RenderUtils::GetMainLightIndex(lights), 0);
  lights[0].light = nullptr;  // gone: the walk stops there
  EXPECT_EQ(RenderUtils::GetMainLightIndex(lights), -1);
}

}  // namespace
}  // namespace crisp::testing

namespace crisp::testing {
namespace {

// Overrides nothing, because RecordingBackend builds strings for its events and those allocations
// would be counted against the frame.
class QuietDevice : public platform::RenderBackend {};

class SteadyFrameTest : public PipelineFixture {
 protected:
  bool UsesGpu() const override { return false; }
};

TEST_F(SteadyFrameTest, AFrameAllocatesNothingOnceWarm) {
  QuietDevice device;
  // The device is a local object, so the recorder is put back at the end, before the pointer to it
  // would dangle.
  platform::RenderPipelineManager::SetBackend(&device);
  asset->postProcessing = true;
  asset->opaqueTexture = true;
  asset->additionalLightSettings.castShadows = true;
  BuildCubeOnPlane();
  platform::Light* point = AddLight(platform::LightType::Point, {1, 2, 0}, {}, platform::Color::white(), 2);
  point->shadows = platform::LightShadows::Hard;
  // Lists and caches may grow during these three frames; the counter is created after them so that
  // only the fourth is measured.
  for (int i = 0; i < 3; ++i) platform::RenderPipelineManager::RenderFrame();
  AllocationCounter counter;
  platform::RenderPipelineManager::RenderFrame();
  EXPECT_EQ(counter.Allocations(), 0u);
  // Seven base passes plus CopyColor, PostProcess and FinalBlit make ten. Without this check, a
  // frame that skipped its work would also pass as free of allocations.
  EXPECT_EQ(renderer().passs.size(), 10u);  // the frame ran with its shadows, copies and post pass
  EXPECT_TRUE(platform::ShaderGlobals::Instance().IsKeywordEnabled("_ADDITIONAL_LIGHT_SHADOWS"));
  platform::RenderPipelineManager::SetBackend(&recorder);
}

}  // namespace
}  // namespace crisp::testing
