// Small scenes drawn headless and compared with committed reference pictures.
#include <gtest/gtest.h>

#include "CrispRP/PostProcess/PostprocessStack.h"
#include "PipelineFixture.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"

namespace crisp::testing {
namespace {

using namespace platform;

class SceneImageTest : public PipelineFixture {
 protected:
  // Takes the first camera in the list, so the scene must be built before this is called: front()
  // on an empty vector is undefined.
  Camera* MainCamera() {
    std::vector<Camera*> cameras;
    Camera::GetAllCameras(cameras);
    return cameras.front();
  }
  // The picture is saved before the comparison, so it is there to look at when the comparison
  // fails. The name serves both the saved file and the reference.
  void Check(const std::string& name) {
    const Image image = Frame();
    SaveForViewing(image, CRISP_SCREENSHOT_DIR, name);
    ExpectMatchesReference(image, name);
  }
};

TEST_F(SceneImageTest, SunCastsTheCubesShadowOnThePlane) {
  BuildCubeOnPlane();
  Check("cube_on_plane");
}

TEST_F(SceneImageTest, FourCascadesThroughHdrAndMultisampledBuffers) {
  BuildCubeOnPlane();
  asset->shadowSettings.cascadeCount = 4;
  asset->shadowSettings.cascadeRatio1 = 0.1f;
  asset->shadowSettings.cascadeRatio2 = 0.25f;
  asset->shadowSettings.cascadeRatio3 = 0.5f;
  asset->qualitySettings.allowHDR = true;
  asset->qualitySettings.antiAliasing = MSAA::_4x;
  // With 4x attachments, both copies have to go from multisampled buffers into single-sample
  // textures.
  asset->opaqueTexture = true;
  asset->depthTexture = true;
  Check("cube_on_plane_hdr_msaa");
}

TEST_F(SceneImageTest, SpotAndPointLightsCastShadows) {
  asset->additionalLightSettings.castShadows = true;
  asset->additionalLightSettings.shadowResolution = ShadowResolution::_2048;
  AddMesh("Plane", MakeMaterial("Crisp/Lit", Color(0.85f, 0.85f, 0.85f)), {0, 0, 0});
  AddMesh("Cube", MakeMaterial("Crisp/Lit", Color(0.3f, 0.5f, 0.9f)), {-1.5f, 0.5f, 0});
  AddMesh("Sphere", MakeMaterial("Crisp/Lit", Color(0.9f, 0.8f, 0.3f)), {1.5f, 0.5f, 0});
  AddCamera({0, 5, -6}, {0, 0, 0.5f});
  Light* spot = AddLight(LightType::Spot, {-4, 3, -0.5f}, {40, 80, 0}, Color(1, 0.85f, 0.7f), 14);
  spot->range = 10;
  spot->spotAngle = 60;
  spot->innerSpotAngle = 40;
  spot->shadows = LightShadows::Hard;
  Light* point = AddLight(LightType::Point, {2.5f, 1.6f, -1}, {}, Color(0.6f, 0.8f, 1), 6);
  point->range = 8;
  point->shadows = LightShadows::Hard;
  RenderSettings::ambientSky() = Color(0.08f, 0.09f, 0.11f);
  RenderSettings::ambientGround() = Color(0.05f, 0.05f, 0.05f);
  Display::SetSize(320, 240);
  Check("spot_and_point");
  // The ambient colours are global rather than part of the asset, so they are set again here;
  // otherwise scenes drawn later in the same run would keep the dim values.
  RenderSettings::ambientSky() = Color(0.32f, 0.38f, 0.48f);
  RenderSettings::ambientGround() = Color(0.18f, 0.16f, 0.14f);
}

TEST_F(SceneImageTest, EachPostEffect) {
  BuildCubeOnPlane();
  asset->postProcessing = true;
  auto* stack = MainCamera()->gameObject()->AddComponent<CrispPostprocessStack>();
  struct Case {
    const char* name;
    bool mosaic, grey, flip;
  };
  // Each effect runs alone first and then all three together, so a failure in the last case alone
  // points to how they are chained.
  for (const Case& c : {Case{"post_mosaic", true, false, false}, Case{"post_grey", false, true, false},
                        Case{"post_flip", false, false, true}, Case{"post_all", true, true, true}}) {
    SCOPED_TRACE(c.name);
    // The same stack serves all four cases. Every setting is assigned in full, including the
    // disabled ones, so an effect from the case before does not stay on, and Rebuild follows
    // before the frame is drawn.
    stack->mosaicSetting = {c.mosaic, Shader::Find("Crisp/Post/Mosaic"), 2};
    stack->greySetting = {c.grey, Shader::Find("Crisp/Post/Grey")};
    stack->flipSetting = {c.flip, Shader::Find("Crisp/Post/Flip"), true, false};
    stack->Rebuild();
    Check(c.name);
  }
}

TEST_F(SceneImageTest, SplitScreenCamerasKeepEachOthersHalf) {
  BuildCubeOnPlane();
  asset->postProcessing = true;  // both halves go through buffers and blit into their viewport
  Camera* left = MainCamera();
  left->rect = Rect(0, 0, 0.5f, 1);
  Camera* right = AddCamera({-4, 3, -5}, {0, 0.5f, 0});
  right->rect = Rect(0.5f, 0, 0.5f, 1);
  // The right camera draws second, so its clear and its blit must leave the finished left half
  // alone. Only this camera has the grey effect, which would show if it spilled over.
  right->depth = 1;
  right->backgroundColor = Color(0.35f, 0.2f, 0.25f, 1);
  auto* grey = right->gameObject()->AddComponent<CrispPostprocessStack>();
  grey->greySetting = {true, Shader::Find("Crisp/Post/Grey")};
  grey->Rebuild();
  Check("split_screen");
}

TEST_F(SceneImageTest, ACameraDrawsIntoItsOwnTargetTexture) {
  BuildCubeOnPlane();
  RenderTexture target({64, 48, 0, RenderTextureFormat::Default, FilterMode::Bilinear, 1}, "Mirror");
  Camera* camera = MainCamera();
  camera->targetTexture = &target;
  // The returned screen image is ignored, since the camera draws into the texture, which is read
  // back separately.
  Frame();
  const Image image = backend->ReadTexture(target);
  // An assertion rather than an expectation: with the wrong width the test stops before saving and
  // comparing.
  ASSERT_EQ(image.width, 64);
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "target_texture");
  ExpectMatchesReference(image, "target_texture");
}

TEST_F(SceneImageTest, ABadShaderIsReportedWithItsLineAndTheFrameGoesOn) {
  LogCapture log;
  ShaderPass broken;
  broken.name = "Broken";
  broken.tags = {{"LightMode", "UniversalForward"}};
  broken.vertexSource = "in vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
  broken.fragmentSource = "out vec4 fragColor;\nvoid main() {\n  fragColor = colour;\n}\n";
  ShaderLibrary::Add(std::make_unique<Shader>("Test/Broken", std::vector<ShaderPass>{broken}));
  BuildCubeOnPlane();
  AddMesh("Cube", MakeMaterial("Test/Broken", Color::white()), {1.5f, 0.5f, 0});
  AddMesh("Sphere", nullptr, {-1.5f, 0.5f, 0});  // no material: magenta
  // The broken shader and the missing material share a scene with good objects, so the picture
  // also proves that those are still drawn.
  Check("bad_shader_and_missing_material");
  EXPECT_TRUE(log.ContainsPart("shader 'Test/Broken/Broken' fragment line 3"));
  EXPECT_TRUE(log.ContainsPart("has no material"));
}

}  // namespace
}  // namespace crisp::testing
