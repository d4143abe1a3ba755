// Effects seen by a camera: one headless frame through the render pipeline, compared with a
// committed reference picture.
#include <gtest/gtest.h>

#include "common/UiRect.h"
#include "CrispRP/CrispRenderPipelineAsset.h"
#include "EffectFixture.h"
#include "common/Screenshot.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask2D.h"

namespace crisp::testing {
namespace {

using namespace platform;

class EffectFrameTest : public EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    std::string error;
    backend = GlRenderBackend::Create(&error);
    ASSERT_NE(backend, nullptr) << error;
    ShaderGlobals::Instance().Reset();
    Display::SetSize(160, 120);
    asset = std::make_unique<CrispRenderPipelineAsset>();
    asset->copyShader = Shader::Find("Crisp/Copy");
    asset->qualitySettings.allowHDR = false;
    RenderPipelineManager::SetBackend(backend.get());
    RenderPipelineManager::SetAsset(asset.get());
    RenderPipelineManager::Install(engine());
    auto* go = GameObject::Create("Camera");
    go->transform()->SetLocalPosition({0, 0, -5});
    camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.08f, 0.09f, 0.14f, 1);
  }
  void TearDown() override {
    RenderPipelineManager::Shutdown();
    RenderPipelineManager::SetAsset(nullptr);
    RenderPipelineManager::SetBackend(nullptr);
    EffectFixture::TearDown();
    backend.reset();
    Display::SetSize(1280, 720);
  }
  static Color32 At(const Image& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  // The brightest pixel of a block, as a sum of its channels.
  static int Brightest(const Image& image, int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color32 c = At(image, x, y);
        best = std::max(best, int(c.r) + int(c.g) + int(c.b));
      }
    return best;
  }

  Camera* camera = nullptr;
  std::unique_ptr<GlRenderBackend> backend;
  std::unique_ptr<CrispRenderPipelineAsset> asset;
};

TEST_F(EffectFrameTest, PlayingEffectsShowTheirParticlesAndAClipRectangleCutsThem) {
  SysEffect* effects = SysEffect::Instance();
  effects->PlayAt(kSpark, {-1.3f, 0.3f, 0}, {}, Vector3::one(), -1, 0.9f);
  effects->PlayAt(kSmoke, {1.3f, -1.2f, 0}, {}, Vector3::one(), -1, 0.9f);
  // A second burst with its upper half cut away (world y above 0.3 is outside).
  auto cut = effects->PlayAt(kSpark, {1.3f, 0.3f, 0}, {}, Vector3::one(), -1, 0.9f);
  MaterialPropertyBlock block;
  block.SetVector(ShaderIds::PropertyToID("_ClipRect"), {-10, -10, 10, 0.3f});
  cut->particles()[0]->SetPropertyBlock(block);
  StepFrame(1e-4);
  const Image image = backend->ReadScreen();
  ASSERT_EQ(image.width, 160);
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "effects_frame");
  const int background = Brightest(image, 70, 0, 90, 10);
  EXPECT_GT(Brightest(image, 20, 30, 70, 80), background + 200) << "the left burst shows";
  EXPECT_GT(Brightest(image, 95, 65, 150, 115), background + 200) << "the smoke shows";
  EXPECT_GT(Brightest(image, 95, 52, 150, 62), background + 200) << "the cut burst's lower half shows";
  EXPECT_LE(Brightest(image, 95, 5, 150, 48), background + 30) << "its upper half is cut away";
  const ScreenshotResult r =
      CompareWithReference(image, std::string(CRISP_TEST_SOURCE_DIR) + "/references/effects_frame.png",
                           CRISP_SCREENSHOT_DIR, 12, image.width * image.height / 200);
  EXPECT_TRUE(r.matches) << r.message;
}

TEST_F(EffectFrameTest, AUiEffectInsideAMaskIsCutAtTheMaskEdge) {
  // A 320 x 240 screen-space canvas (its world units are screen pixels, its centre at the
  // screen's centre) seen whole by an orthographic camera: 2 canvas units a picture pixel.
  Screen::SetSize(320, 240);
  camera->transform()->SetPosition({160, 120, -10});
  camera->orthographic = true;
  camera->orthographicSize = 120;
  auto* canvas = GameObject::CreateWith<ui::Canvas>("Canvas");
  canvas->Refresh();  // takes the screen's size
  auto rect = [](Transform* parent, const char* name, float x, float y, float w, float h) {
    return testing::MakeCornerRect(parent, name, x, y, w, h);
  };
  RectTransform* panel = rect(canvas->transform(), "Panel", 40, 60, 100, 120);
  panel->gameObject()->AddComponent<ui::RectMask2D>();
  RectTransform* edge = rect(panel, "Edge", 100, 60, 0, 0);  // on the mask's right edge
  RectTransform* free = rect(canvas->transform(), "Free", 240, 120, 0, 0);
  SysUIEffect* effects = SysUIEffect::Instance();
  effects->PlayAttach(kStar, edge, {}, {}, Vector3::one(), -1, 1, true);
  effects->PlayAttach(kStar, free, {}, {}, Vector3::one(), -1, 1, false);
  StepFrame(0.75);    // the bursts spread
  canvas->Refresh();  // the mask hands out its rectangle
  StepFrame(1e-4);
  const Image image = backend->ReadScreen();
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "ui_effect_clip");
  const int background = Brightest(image, 0, 0, 10, 10);
  // Image rows run from the top; the mask's right edge is at canvas x 140, pixel 70.
  EXPECT_GT(Brightest(image, 55, 40, 70, 80), background + 200) << "inside the mask";
  EXPECT_LE(Brightest(image, 71, 40, 90, 80), background + 30) << "cut beyond the mask's edge";
  EXPECT_GT(Brightest(image, 121, 40, 140, 80), background + 200) << "the unclipped burst spreads both ways";
  const ScreenshotResult r =
      CompareWithReference(image, std::string(CRISP_TEST_SOURCE_DIR) + "/references/ui_effect_clip.png",
                           CRISP_SCREENSHOT_DIR, 12, image.width * image.height / 200);
  EXPECT_TRUE(r.matches) << r.message;
}

}  // namespace
}  // namespace crisp::testing
