// Camera, copy, blit, unsupported-shader and post-processing passes on the recording device.
#include <gtest/gtest.h>

#include "CrispRP/Passes/RenderPassPostProcess.h"
#include "CrispRP/PostProcess/PostprocessStack.h"
#include "PipelineFixture.h"
#include "common/LogCapture.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ShaderGlobals.h"

namespace crisp::testing {
namespace {

using namespace platform;

// Runs on the recording device, so tests compare event strings and not pixels. One solid-colour
// camera is ready before the test body starts.
class CameraPassTest : public PipelineFixture {
 protected:
  bool UsesGpu() const override { return false; }
  void SetUp() override {
    PipelineFixture::SetUp();
    camera = AddCamera({0, 1, -5}, {0, 0, 0});
  }
  // Switches decide which effects take part; Rebuild turns the settings into volumes, so it has to
  // follow the assignments. The flip is vertical only (false, true) and the mosaic size is 3,
  // values that are read back from the materials in a later test.
  CrispPostprocessStack* AddStack(bool mosaic, bool grey, bool flip) {
    auto* stack = camera->gameObject()->AddComponent<CrispPostprocessStack>();
    stack->mosaicSetting = {mosaic, Shader::Find("Crisp/Post/Mosaic"), 3};
    stack->greySetting = {grey, Shader::Find("Crisp/Post/Grey")};
    stack->flipSetting = {flip, Shader::Find("Crisp/Post/Flip"), false, true};
    stack->Rebuild();
    return stack;
  }
  std::vector<std::string> Procedurals() { return recorder.EventsStartingWith("procedural"); }
  Camera* camera = nullptr;
};

// An effect's target shows up as the source of the draw after it. With three effects, mosaic
// writes _MiddleResult, grey reads that and writes _MiddleResult2, and flip goes back to
// _MiddleResult, which the closing copy reads. With two effects the copy reads _MiddleResult2
// instead. A wrong swap would make a pass read the texture it is writing.
TEST_F(CameraPassTest, VolumesAlternateBetweenTheTwoIntermediates) {
  asset->postProcessing = true;
  struct Case {
    bool mosaic, grey, flip;
    std::vector<std::string> draws;
  };
  const std::vector<Case> cases = {
      {false, false, false, {"procedural Crisp/Copy 0 src=_CameraColorAttachment"}},
      {true, false, false,
       {"procedural Crisp/Post/Mosaic 0 src=_CameraColorAttachment", "procedural Crisp/Copy 0 src=_MiddleResult"}},
      {true, false, true,
       {"procedural Crisp/Post/Mosaic 0 src=_CameraColorAttachment", "procedural Crisp/Post/Flip 0 src=_MiddleResult",
        "procedural Crisp/Copy 0 src=_MiddleResult2"}},
      {true, true, true,
       {"procedural Crisp/Post/Mosaic 0 src=_CameraColorAttachment", "procedural Crisp/Post/Grey 0 src=_MiddleResult",
        "procedural Crisp/Post/Flip 0 src=_MiddleResult2", "procedural Crisp/Copy 0 src=_MiddleResult"}},
  };
  for (const Case& c : cases) {
    auto* stack = AddStack(c.mosaic, c.grey, c.flip);
    // The recorder keeps adding to its list, so events from the previous case have to go before
    // the frame is drawn.
    recorder.events.clear();
    Frame();
    std::vector<std::string> draws = Procedurals();
    draws.pop_back();  // the final blit
    EXPECT_EQ(draws, c.draws);
    // Destroyed at once, so that the next case finds a single stack on the camera.
    Object::DestroyImmediate(stack);
  }
}

TEST_F(CameraPassTest, AVolumeWithoutAShaderLeavesTheChainAsItWas) {
  asset->postProcessing = true;
  auto* stack = AddStack(true, true, false);
  // The switch stays on and just the shader is removed. AddStack has already built the volumes, so
  // a second Rebuild is needed for the change to count. The copy must then read _MiddleResult: a
  // skipped effect may not swap the intermediates.
  stack->greySetting.shader = nullptr;
  stack->Rebuild();
  Frame();
  std::vector<std::string> draws = Procedurals();
  EXPECT_EQ(draws[0], "procedural Crisp/Post/Mosaic 0 src=_CameraColorAttachment");
  EXPECT_EQ(draws[1], "procedural Crisp/Copy 0 src=_MiddleResult");
}

TEST_F(CameraPassTest, EffectsGetTheirPropertiesAndAreReleasedWithTheirStack) {
  asset->postProcessing = true;
  auto* stack = AddStack(true, false, true);
  Frame();
  // Volume indices count the effects in use. Grey is off, so flip sits at 1 and not 2, and the
  // static_cast depends on that.
  const auto* flip = static_cast<PostProcessVolumeFlip*>(stack->GetVolume(1));
  EXPECT_EQ(flip->material()->GetFloat("_Horizontal"), 0);
  EXPECT_EQ(flip->material()->GetFloat("_Vertical"), 1);
  EXPECT_EQ(stack->GetVolume(0)->material()->GetFloat("_MosaicSize"), 3);
  Vector4 texel;
  ShaderGlobals::Instance().TryGetVector(RenderingData::kSourceTextureTexelSizeId, texel);
  // Layout is 1/width, 1/height, width, height, here for the fixture's 160 x 120 display.
  EXPECT_EQ(texel, Vector4(1.0f / 160, 1.0f / 120, 160, 120));
  // The flip pointer taken above dangles from here on.
  Object::DestroyImmediate(stack);
  // Its volumes (and their materials) went with it; the chain is empty again.
  recorder.events.clear();
  Frame();
  EXPECT_EQ(Procedurals().front(), "procedural Crisp/Copy 0 src=_CameraColorAttachment");
}

// Two setups are compared. A depth-only camera on the left half of the screen must load the target
// and blend over it, or the picture already there would be lost. A solid-colour camera on the full
// screen overwrites everything, so the old contents need not be loaded.
TEST_F(CameraPassTest, FinalBlitBlendsDepthOnlyCamerasAndKeepsThePartOutsideTheViewport) {
  asset->qualitySettings.allowHDR = true;
  camera->clearFlags = CameraClearFlags::Depth;
  camera->rect = Rect(0, 0, 0.5f, 1);
  recorder.events.clear();
  Frame();
  // Buffers are cleared to the background colour; the blit goes over the camera target.
  EXPECT_EQ(recorder.EventsStartingWith("clear").back(), "clear d1 c1");
  EXPECT_EQ(Procedurals().back(), "procedural Crisp/Copy 2 src=_CameraColorAttachment");
  EXPECT_EQ(recorder.blendAtDraw.back(), std::make_pair(1.0f, 10.0f));
  EXPECT_EQ(recorder.EventsStartingWith("target camera").back(), "target camera load");
  // Starts at -1 so that a lookup that writes nothing can't pass for the expected 0.
  float dst = -1;
  ShaderGlobals::Instance().TryGetFloat(RenderingData::kDstBlendId, dst);
  EXPECT_EQ(dst, 0);  // reset after the blit

  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->rect = Rect(0, 0, 1, 1);
  asset->qualitySettings.allowHDR = false;
  // With HDR off, the reduced scale is what keeps the camera drawing into an intermediate buffer,
  // so there is still a final blit to check.
  asset->qualitySettings.renderScale = 0.5f;
  recorder.events.clear();
  // Blend pairs are kept in a list of their own, which clearing the events leaves alone.
  recorder.blendAtDraw.clear();
  Frame();
  EXPECT_EQ(Procedurals().back(), "procedural Crisp/Copy 0 src=_CameraColorAttachment");
  EXPECT_EQ(recorder.blendAtDraw.back(), std::make_pair(1.0f, 0.0f));
  EXPECT_EQ(recorder.EventsStartingWith("target camera").back(), "target camera dontcare");
}

// Drawing straight to the target follows the camera's flags: Depth keeps the colour and Nothing
// keeps both. With an intermediate buffer, even Nothing clears depth and colour, because a
// temporary texture starts with undefined contents. The skybox is drawn for the Skybox flag alone.
TEST_F(CameraPassTest, ClearFlagsWithAndWithoutBuffers) {
  struct Case {
    CameraClearFlags flags;
    bool buffer;
    const char* clear;
    bool sky;
  };
  const std::vector<Case> cases = {
      {CameraClearFlags::Skybox, false, "clear d1 c1", true},   {CameraClearFlags::SolidColor, false, "clear d1 c1", false},
      {CameraClearFlags::Depth, false, "clear d1 c0", false},   {CameraClearFlags::Nothing, false, "clear d0 c0", false},
      {CameraClearFlags::Nothing, true, "clear d1 c1", false},
  };
  for (const Case& c : cases) {
    camera->clearFlags = c.flags;
    // Half scale forces an intermediate buffer; at full scale, with HDR off as set by the fixture,
    // the camera draws directly.
    asset->qualitySettings.renderScale = c.buffer ? 0.5f : 1.0f;
    recorder.events.clear();
    Frame();
    EXPECT_EQ(recorder.EventsStartingWith("clear").back(), c.clear) << int(c.flags);
    EXPECT_EQ(recorder.EventsStartingWith("skybox").size(), c.sky ? 1u : 0u) << int(c.flags);
  }
}

TEST_F(CameraPassTest, CopiesAreDirectWhenPossibleAndRebindTheCameraBuffersWhenDrawn) {
  asset->opaqueTexture = true;
  asset->depthTexture = true;
  recorder.events.clear();
  Frame();
  EXPECT_EQ(recorder.EventsStartingWith("copy"),
            (std::vector<std::string>{"copy _CameraColorAttachment _CameraOpaqueTexture",
                                      "copy _CameraDepthAttachment _CameraDepthTexture"}));

  // Without copy support both textures have to be filled by drawing. SetUp puts the support back
  // to Basic for the next test.
  SystemInfo::SetCopyTextureSupport(CopyTextureSupport::None);
  recorder.events.clear();
  Frame();
  EXPECT_TRUE(recorder.EventsStartingWith("copy").empty());
  const auto& e = recorder.events;
  // Pass 1 of the copy shader draws the depth. That draw binds another target, which is why the
  // camera's buffers must be bound again, and with load, so that the opaque picture survives.
  auto at = std::find(e.begin(), e.end(), "procedural Crisp/Copy 1 src=_CameraDepthAttachment");
  ASSERT_NE(at, e.end());
  // After the depth copy the skybox and transparent objects draw into the camera's buffers again.
  auto rebind = std::find(at, e.end(), "target _CameraColorAttachment _CameraDepthAttachment load");
  auto sky = std::find(at, e.end(), "skybox");
  // A rebind that was not found equals end() and can't be less than sky, so this also proves that
  // the rebind took place.
  EXPECT_LT(rebind, sky);
}

TEST_F(CameraPassTest, LegacyShadersAndMissingMaterialsDrawWithTheErrorMaterial) {
  // Created before the meshes and frames so that it catches the messages they cause.
  LogCapture log;
  AddMesh("Cube", MakeMaterial("Crisp/Legacy", Color::white()), {0, 0, 0});
  AddMesh("Cube", nullptr, {1, 0, 0});
  AddMesh("Cube", MakeMaterial("Crisp/Lit", Color::white()), {-1, 0, 0});
  recorder.events.clear();
  Frame();
  // The second frame shows that drawing repeats in full while the missing-material message does
  // not.
  Frame();
  // Opaque: the lit cube; transparent: nothing; unsupported: the legacy cube and the one without
  // a material.
  EXPECT_EQ(recorder.EventsStartingWith("draw"), (std::vector<std::string>{"draw 1", "draw 0", "draw 2", "draw 1",
                                                                            "draw 0", "draw 2"}));
  int reports = 0;
  for (const auto& t : log.Texts())
    if (t.find("has no material") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace crisp::testing
