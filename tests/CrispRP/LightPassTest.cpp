// Main-light cascades and additional lights: atlas layout, published constants, light limits,
// the light index map, attenuation and the shadow arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "CrispRP/CrispAdditionalCameraData.h"
#include "CrispRP/Passes/RenderPassAdditionalLight.h"
#include "CrispRP/Passes/RenderPassMainLight.h"
#include "CrispRP/ShadowUtils.h"
#include "PipelineFixture.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ShaderGlobals.h"

namespace crisp::testing {
namespace {

using namespace platform;

// Uses the recording device: atlas layout is read from viewport events, and light data from the
// passes' own fields and the shader globals.
class LightPassTest : public PipelineFixture {
 protected:
  bool UsesGpu() const override { return false; }
  // Collects viewport events from the first event that starts with `first` up to the next one that
  // starts with `last`. An end marker seen before the start is ignored, and if none follows, the
  // scan runs to the end of the recording. The arguments are prefixes, as rfind(x, 0) == 0 matches
  // at position 0 only.
  std::vector<std::string> ViewportsBetween(const std::string& first, const std::string& last) {
    std::vector<std::string> out;
    bool inside = false;
    for (const auto& e : recorder.events) {
      if (e.rfind(first, 0) == 0) inside = true;
      if (inside && e.rfind("viewport", 0) == 0) out.push_back(e);
      if (inside && e.rfind(last, 0) == 0) break;
    }
    return out;
  }
  Light* AddPoint(Vector3 at, bool shadows) {
    Light* l = AddLight(LightType::Point, at, {}, Color::white(), 1);
    if (shadows) l->shadows = LightShadows::Hard;
    return l;
  }
};

// Three cascades don't fit one tile, so the 2048 atlas is split 2 x 2 into tiles of 1024. They are
// filled row by row: cascade 2 starts the second row at (0, 1024).
TEST_F(LightPassTest, CascadesShareTheAtlasInAGrid) {
  BuildCubeOnPlane();
  asset->shadowSettings.cascadeCount = 3;
  asset->shadowSettings.cascadeRatio1 = 0.1f;
  asset->shadowSettings.cascadeRatio2 = 0.3f;
  asset->mainLightSetting.shadowResolution = ShadowResolution::_2048;
  recorder.events.clear();
  Frame();
  EXPECT_EQ(recorder.EventsStartingWith("alloc _MainLightShadowmapTexture").front(),
            "alloc _MainLightShadowmapTexture 2048x2048 d32 Shadowmap bilinear s1");
  const auto viewports = ViewportsBetween("target _MainLightShadowmapTexture", "release _MainLightShadowmapTexture");
  // One tile per cascade; the fourth tile stays cleared.
  EXPECT_EQ(viewports, (std::vector<std::string>{"viewport 0 0 1024 1024",
                                                 "viewport 1024 0 1024 1024", "viewport 0 1024 1024 1024"}));
  const RenderPassMainLight& pass = *renderer().renderPassMainLight;
  EXPECT_EQ(pass.split, 2);
  EXPECT_EQ(pass.tileSize, 1024);
  // Offsets are half of 1/tileSize. With a tile of 1024 that is 1/2048, one texel of this atlas.
  EXPECT_FLOAT_EQ(pass.mainLightShadowOffset[0].x, -0.5f / 1024);
  EXPECT_FLOAT_EQ(pass.mainLightShadowOffset[3].y, 0.5f / 1024);
  // The matrix array keeps four entries although three cascades are in use, so its length does not
  // depend on the cascade count.
  EXPECT_EQ(ShaderGlobals::Instance().FindMatrixArray(RenderingData::kMainLightWorldToShadow).size(), 4u);
  // Culling spheres grow with the cascades and carry the squared radius.
  EXPECT_LT(pass.mainLightCascadeCullingSpheres[0].w, pass.mainLightCascadeCullingSpheres[1].w);
  EXPECT_LT(pass.mainLightCascadeCullingSpheres[1].w, pass.mainLightCascadeCullingSpheres[2].w);
}

// With a single cascade the split is 1 and the tile is as large as the fixture's 1024 shadow map.
TEST_F(LightPassTest, OneCascadeUsesTheWholeAtlasAndPublishesTheLight) {
  BuildCubeOnPlane();
  asset->shadowSettings.softShadow = true;
  Frame();
  const RenderPassMainLight& pass = *renderer().renderPassMainLight;
  EXPECT_EQ(pass.split, 1);
  EXPECT_EQ(pass.tileSize, 1024);
  Vector4 position;
  ASSERT_TRUE(ShaderGlobals::Instance().TryGetVector(RenderingData::kMainLightPosition, position));
  // For a directional light the published "position" is the direction towards it: its forward
  // vector, negated. The angles must match those in BuildCubeOnPlane.
  const Vector3 toLight = -(Quaternion::Euler(45, -150, 0) * Vector3::forward());
  EXPECT_TRUE(Vector3::Approximately(Vector3(position), toLight));
  // The world-to-atlas matrix puts the cube's centre inside the atlas, in front of the far plane.
  const Matrix4x4& m = ShaderGlobals::Instance().FindMatrixArray(RenderingData::kMainLightWorldToShadow)[0];
  const Vector3 atlas = m.MultiplyPoint({0, 0.5f, 0});
  EXPECT_GT(atlas.x, 0);
  EXPECT_LT(atlas.x, 1);
  EXPECT_GT(atlas.y, 0);
  EXPECT_LT(atlas.y, 1);
  EXPECT_GT(atlas.z, 0);
  EXPECT_LT(atlas.z, 1);
}

// Switching shadows off removes the caster draws but not the light, so mainLightIndex must stay
// valid.
TEST_F(LightPassTest, ASunWithoutShadowsDrawsNoCasters) {
  BuildCubeOnPlane();
  RenderSettings::sun()->shadows = LightShadows::None;
  recorder.events.clear();
  Frame();
  for (const auto& e : recorder.EventsStartingWith("draw")) EXPECT_FALSE(e.ends_with("shadows")) << e;
  EXPECT_GE(renderer().renderPassMainLight->mainLightIndex, 0);  // still lights the scene
}

// Channels 0 to 3 select one component of the vector, so channel 2 gives (0, 0, 1, 0). Values
// outside that range must give zero and not write past the four components.
TEST_F(LightPassTest, ShadowMaskChannelsOutsideTheProbeVectorWriteNothing) {
  Light light;
  light.bakingOutput = {true, LightmapBakeType::Mixed, MixedLightingMode::Shadowmask, 2};
  EXPECT_EQ(OcclusionProbeChannel(&light), Vector4(0, 0, 1, 0));
  for (int channel : {-1, 4, 7}) {
    light.bakingOutput.occlusionMaskChannel = channel;
    EXPECT_EQ(OcclusionProbeChannel(&light), Vector4::zero()) << channel;
  }
  // Channel 1 is valid here, but a fully baked light has no shadow-mask channel to select; just
  // the mixed type does.
  light.bakingOutput = {true, LightmapBakeType::Baked, MixedLightingMode::Shadowmask, 1};
  EXPECT_EQ(OcclusionProbeChannel(&light), Vector4::zero());
}

// The light's mask 2 and the camera's mask 1 share no bit, so the camera gets no main light. The
// shadow map is still allocated, at 1 x 1, and the published position is zero, so values from an
// earlier light can't linger.
TEST_F(LightPassTest, AMainLightOutsideTheCameraLayersIsNotPublished) {
  BuildCubeOnPlane();
  RenderSettings::sun()->renderingLayerMask = 2;
  std::vector<Camera*> cameras;
  Camera::GetAllCameras(cameras);
  Camera* camera = cameras.front();
  camera->gameObject()->AddComponent<CrispAdditionalCameraData>()->renderingLayerMask = 1;
  recorder.events.clear();
  Frame();
  EXPECT_EQ(renderer().renderPassMainLight->mainLightIndex, -1);
  EXPECT_EQ(recorder.EventsStartingWith("alloc _MainLightShadowmapTexture").front(),
            "alloc _MainLightShadowmapTexture 1x1 d32 Shadowmap bilinear s1");
  Vector4 position;
  ShaderGlobals::Instance().TryGetVector(RenderingData::kMainLightPosition, position);
  EXPECT_EQ(position, Vector4::zero());
}

TEST_F(LightPassTest, ShadowArithmetic) {
  // The matrix maps clip to 0..1, adds the tile offset and scales by the tile's share. For x = -1
  // that is (0 + 1) * 0.5 = 0.5, for x = 1 it is (1 + 1) * 0.5 = 1. In y, with offset 0, the range
  // becomes 0 to 0.5.
  Matrix4x4 m = ShadowUtils::ConvertToAtlasMatrix(Matrix4x4::identity(), {1, 0}, 0.5f);
  // Clip (-1..1) lands in the second tile of a 2 x 2 atlas, depth in 0..1.
  EXPECT_TRUE(Vector3::Approximately(m.MultiplyPoint({-1, -1, -1}), {0.5f, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(m.MultiplyPoint({1, 1, 1}), {1, 0.5f, 1}));

  float scale = 0, bias = 0;
  // Fading is linear in the squared distance: d² * scale + bias. With a border of 0 there is no
  // span to divide by, so a steep slope of 1000 stands in and the fade starts at 1024.
  ShadowUtils::GetScaleAndBiasForLinearDistanceFade(32 * 32, 0, scale, bias);
  EXPECT_FLOAT_EQ(scale, 1000);
  EXPECT_FLOAT_EQ(bias, -1000 * 1024);
  // A border of 0.1 starts the fade at 0.9 of the distance: 0.81 * 1024 = 829.44. The span is 1024
  // - 829.44 = 194.56, so the result is 0 at 829.44 and 1 at 1024.
  ShadowUtils::GetScaleAndBiasForLinearDistanceFade(32 * 32, 0.1f, scale, bias);
  EXPECT_NEAR(scale, 1 / 194.56f, 1e-6);
  EXPECT_NEAR(bias, -829.44f / 194.56f, 1e-4);
  ShadowUtils::GetScaleAndBiasForLinearDistanceFade(0, 0.1f, scale, bias);  // no shadow distance
  EXPECT_TRUE(std::isfinite(scale) && std::isfinite(bias));
}

TEST_F(LightPassTest, AttenuationOfPointAndSpotLights) {
  VisibleLight point;
  point.lightType = LightType::Point;
  point.range = 10;
  Vector4 a = RenderPassAdditionalLight::ComputeAttenuation(point);
  EXPECT_FLOAT_EQ(a.x, 0.01f);
  // Range 10 gives a squared range of 100, and the fade starts near 64, that is at 0.8 of the
  // range. The value is 100 / 36, about 2.78.
  EXPECT_FLOAT_EQ(a.y, -100.0f / (100.0f * 0.64000005f - 100.0f));
  // Scale 0 and offset 1 make the angle term a constant 1, so a point light shines equally in all
  // directions.
  EXPECT_EQ(a.z, 0);
  EXPECT_EQ(a.w, 1);

  Light* spotLight = AddLight(LightType::Spot, {}, {}, Color::white(), 1);
  spotLight->spotAngle = 60;
  spotLight->innerSpotAngle = 40;
  VisibleLight spot = point;
  spot.lightType = LightType::Spot;
  spot.spotAngle = 60;
  // VisibleLight is given the outer angle only; the inner one is set on the Light component, so a
  // real light has to be attached.
  spot.light = spotLight;
  a = RenderPassAdditionalLight::ComputeAttenuation(spot);
  // Spot angles are full cone angles, hence half of 60 and 40. The cosines are about 0.866 and
  // 0.940, which gives a scale near 13.57 and an offset near -11.76: the term is 0 at the outer
  // edge and 1 at the inner one.
  const float cosOuter = std::cos(30 * 0.017453292f), cosInner = std::cos(20 * 0.017453292f);
  EXPECT_NEAR(a.z, 1 / (cosInner - cosOuter), 1e-3);
  EXPECT_NEAR(a.w, -cosOuter / (cosInner - cosOuter), 1e-3);

  point.range = 0;  // would divide zero by zero
  a = RenderPassAdditionalLight::ComputeAttenuation(point);
  EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
  VisibleLight sun;
  // A default VisibleLight gets constants without fall-off by distance or angle.
  EXPECT_EQ(RenderPassAdditionalLight::ComputeAttenuation(sun), Vector4(0, 1, 0, 1));
}

// One directional and five point lights compete for three slots. The map has one entry per visible
// light, so it is six long and not as long as the limit.
TEST_F(LightPassTest, SlotsFillUpToTheLimitAndTheMapEndsWithMinusOne) {
  asset->additionalLightSettings.perObjectLimit = 3;
  RenderPipelineManager::Shutdown();  // the limit is fixed when the pass is built
  AddCamera({0, 2, -6}, {0, 0, 0});
  AddLight(LightType::Directional, {}, {50, 0, 0}, Color::white(), 1);
  for (int i = 0; i < 5; ++i) AddPoint({float(i) - 2, 1, 0}, false);
  Frame();
  const RenderPassAdditionalLight& pass = *renderer().renderPassAdditionalLight;
  EXPECT_EQ(pass.additionalLightsCount, 3);
  const std::vector<int>& map = renderer().cullingResults.lightIndexMap();
  // Visible: the sun (kept -1), three filled lights (their own index), then -1 from the fourth.
  EXPECT_EQ(map, (std::vector<int>{-1, 1, 2, 3, -1, -1}));
  Vector4 count;
  ShaderGlobals::Instance().TryGetVector(RenderingData::kAdditionalLightsCount, count);
  EXPECT_EQ(count.x, 3);
  // The published array has eight entries even with a limit of 3; the count above tells how many
  // are filled.
  EXPECT_EQ(ShaderGlobals::Instance().FindVectorArray(RenderingData::kAdditionalLightsPosition).size(), 8u);
}

TEST_F(LightPassTest, OneShadowedSpotLightUsesTheWholeAtlas) {
  asset->additionalLightSettings.castShadows = true;
  BuildCubeOnPlane();
  Light* spot = AddLight(LightType::Spot, {0, 4, -2}, {60, 0, 0}, Color::white(), 3);
  spot->shadows = LightShadows::Hard;
  spot->shadowStrength = 0.7f;
  recorder.events.clear();
  Frame();
  const RenderPassAdditionalLight& pass = *renderer().renderPassAdditionalLight;
  EXPECT_EQ(pass.tiles, 1);
  EXPECT_EQ(pass.split, 1);
  EXPECT_EQ(pass.tileSize, 1024);
  // The four values are strength, soft shadows, point light, and first atlas tile.
  EXPECT_EQ(pass.additionalShadowParams[0], Vector4(0.7f, 0, 0, 0));
  EXPECT_EQ(ViewportsBetween("target _AdditionalLightsShadowmapTexture", "target _CameraColorAttachment").front(),
            "viewport 0 0 1024 1024");
}

// A point light needs a tile per cube face and a spot light one, so 6 + 1 = 7 tiles. A 2 x 2 grid
// holds just 4, so the split becomes 4 and the tile 1024 / 4 = 256. The point light takes tiles 0
// to 5 and the spot light starts at 6.
TEST_F(LightPassTest, PointLightsTakeSixTilesAndLightsPastTheAtlasReadAsUnshadowed) {
  asset->additionalLightSettings.castShadows = true;
  BuildCubeOnPlane();
  AddPoint({2, 2, 0}, true);
  Light* spot = AddLight(LightType::Spot, {0, 3, -2}, {60, 0, 0}, Color::white(), 1);
  spot->shadows = LightShadows::Soft;
  spot->range = 10;
  Frame();
  RenderPassAdditionalLight& pass = *renderer().renderPassAdditionalLight;
  EXPECT_EQ(pass.tiles, 7);
  EXPECT_EQ(pass.split, 4);
  EXPECT_EQ(pass.tileSize, 256);
  EXPECT_EQ(pass.additionalShadowParams[0], Vector4(1, 0, 1, 0));
  EXPECT_EQ(pass.additionalShadowParams[1], Vector4(1, 1, 0, 6));

  // Two more point lights: the third point light's faces would end at tile 19 > 16.
  AddPoint({-2, 2, 0}, true);
  AddPoint({0, 2, 2}, true);
  recorder.events.clear();
  Frame();
  // Counts the tiles asked for, 6 + 1 + 6 + 6, and not the 16 that exist.
  EXPECT_EQ(pass.tiles, 19);
  EXPECT_GE(pass.additionalShadowParams[2].w, 0);
  EXPECT_EQ(pass.additionalShadowParams[3].w, -1);  // not drawn this frame: no stale tiles
  const std::span<const Vector4> published = ShaderGlobals::Instance().FindVectorArray(RenderingData::kAdditionalShadowParams);
  ASSERT_EQ(published.size(), 8u);
  // Looks at what the shaders receive, not at the pass's own copy: first tile plus 6 or 1 must end
  // within 16. An unshadowed light passes too, since -1 + 6 = 5.
  for (int i = 0; i < pass.additionalLightsCount; ++i)
    EXPECT_LT(published[size_t(i)].w + (published[size_t(i)].z == 1 ? 6 : 1), 17) << i;
}

// The scene has no meshes, so a light that asks for shadows finds nothing to draw and gets first
// tile -1.
TEST_F(LightPassTest, AShadowedLightWithoutCastersInReachReadsAsUnshadowed) {
  asset->additionalLightSettings.castShadows = true;
  AddCamera({0, 2, -6}, {0, 0, 0});
  AddPoint({0, 1, 0}, true);
  Frame();
  EXPECT_EQ(renderer().renderPassAdditionalLight->additionalShadowParams[0].w, -1);
}

}  // namespace
}  // namespace crisp::testing
