// The engine layer's pipeline interface without a device: property ids, command buffers,
// culling, drawing lists, shadow views, temporaries and documents.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

// Builds small scenes of cubes, cameras and lights, culls them through a ScriptableRenderContext,
// and checks the draw items it queues, the shadow matrices it computes and the shader state it
// leaves behind. A drawing test adds its objects, calls Cull, which refreshes the renderer
// registry first, and hands the results to DrawnNames, which queues a draw and turns the new items
// back into object names. The context and the two library shaders belong to the fixture, while
// materials are locals of each test. Other tests skip the scene and check ids, cascade ranges,
// temporaries or JSON documents directly.
class RenderInterfaceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterRenderTypes();
    // The display size is global, so TearDown sets 1280 by 720 again to keep later tests from
    // inheriting this one.
    Display::SetSize(200, 100);
    unlit = ShaderLibrary::Add(std::make_unique<Shader>("Test/Unlit", std::vector<ShaderPass>{Pass("SRPDefaultUnlit")}));
    // Queue 3000 puts this shader outside the opaque range and behind the unlit one in queue
    // order, which the sorting test relies on.
    forward = ShaderLibrary::Add(std::make_unique<Shader>("Test/Forward", std::vector<ShaderPass>{Pass("UniversalForward")}, 3000));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Display::SetSize(1280, 720);
  }
  static ShaderPass Pass(const char* tag) {
    ShaderPass p;
    p.tags = {{"LightMode", tag}};
    return p;
  }
  Camera* AddCamera() {
    auto* go = GameObject::Create("Camera");
    // Cameras look along +z, so a cube at the origin is 10 units ahead and one at z = -20 is 10
    // units behind.
    go->transform()->SetLocalPosition({0, 0, -10});
    return go->AddComponent<Camera>();
  }
  MeshRenderer* AddCube(Vector3 at, Material* m, const char* name = "Cube") {
    auto* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Cube";
    r->SetSharedMaterial(m);
    return r;
  }
  // The refresh comes first because the tests have just added or moved their objects. The check is
  // an EXPECT since ASSERT macros need a function that returns void.
  CullingResults Cull(Camera* camera) {
    RendererRegistry::Instance().Refresh();
    ScriptableCullingParameters p;
    EXPECT_TRUE(camera->TryGetCullingParameters(p));
    return context.Cull(p);
  }
  // Draw items pile up in the context because nothing is submitted between calls, so only those
  // past the earlier count belong to this draw. The names come back in queued order, which lets
  // callers compare sorting as well as filtering.
  std::vector<std::string> DrawnNames(const DrawingSettings& d, const FilteringSettings& f, CullingResults results) {
    const size_t before = context.pendingDrawItems().size();
    context.DrawRenderers(results, d, f);
    std::vector<std::string> names;
    for (size_t i = before; i < context.pendingDrawItems().size(); ++i)
      names.push_back(RendererRegistry::Instance().renderer(context.pendingDrawItems()[i].rendererIndex)->gameObject()->name());
    return names;
  }

  // GoogleTest builds a new fixture for each test, so the pending list starts out empty every
  // time.
  ScriptableRenderContext context;
  // Plain pointers: SetUp moves ownership of both shaders into ShaderLibrary.
  Shader* unlit = nullptr;
  Shader* forward = nullptr;
};

TEST_F(RenderInterfaceTest, PropertyIdsAreStablePerName) {
  const int a = ShaderIds::PropertyToID("_Test_A");
  EXPECT_EQ(ShaderIds::PropertyToID("_Test_A"), a);
  EXPECT_NE(ShaderIds::PropertyToID("_Test_B"), a);
  EXPECT_EQ(ShaderIds::NameOf(a), "_Test_A");
  // An id that was never handed out gives an empty name instead of failing.
  EXPECT_EQ(ShaderIds::NameOf(-5), "");
}

TEST_F(RenderInterfaceTest, CommandBuffersCopyTheirArraysAndClearToNothing) {
  CommandBuffer cmd("Test");
  const Vector4 values[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  cmd.SetGlobalVectorArray(ShaderIds::PropertyToID("_Test_Array"), values);
  cmd.EnableShaderKeyword("_TEST_KEYWORD");
  context.ExecuteCommandBuffer(cmd);
  // Clearing between execution and submission shows that the context no longer depends on the
  // buffer's contents: both the array and the keyword must still be in the globals after Submit.
  cmd.Clear();
  EXPECT_TRUE(cmd.empty());
  context.Submit();  // no device: state only
  const auto stored = ShaderGlobals::Instance().FindVectorArray(ShaderIds::PropertyToID("_Test_Array"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], values[1]);
  EXPECT_TRUE(ShaderGlobals::Instance().IsKeywordEnabled("_TEST_KEYWORD"));
}

TEST_F(RenderInterfaceTest, CullingKeepsWhatTheFrustumAndLayersSee) {
  Material m(unlit);
  Camera* camera = AddCamera();
  AddCube({0, 0, 0}, &m, "InView");
  // Each cube from here on fails for one reason: this one lies behind the camera, the next is 100
  // units sideways at a depth of only 10, and the last is in plain view but on a masked layer.
  AddCube({0, 0, -20}, &m, "Behind");
  AddCube({100, 0, 0}, &m, "Aside");
  MeshRenderer* layered = AddCube({1, 0, 0}, &m, "OtherLayer");
  layered->gameObject()->SetLayer(3);
  // Clears bit 3 alone, so every layer but 3 stays visible.
  camera->cullingMask = ~(1u << 3);
  auto* light = GameObject::Create("Far")->AddComponent<Light>();
  light->type = LightType::Point;
  // With range 5 the light reaches z = -45 at most, still 35 units behind the camera, so it can't
  // touch the view.
  light->transform()->SetLocalPosition({0, 0, -50});
  light->range = 5;
  // Left at its default type and position, this light must stay visible wherever the camera looks.
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  CullingResults r = Cull(camera);
  ASSERT_EQ(r.visibleRenderers().size(), 1u);
  EXPECT_EQ(RendererRegistry::Instance().renderer(r.visibleRenderers()[0])->gameObject()->name(), "InView");
  ASSERT_EQ(r.visibleLights().size(), 1u);
  EXPECT_EQ(r.visibleLights()[0].light.get(), sun);
}

TEST_F(RenderInterfaceTest, DrawingSortsFiltersAndPicksPassesByTag) {
  Material opaque(unlit), transparent(forward);
  Camera* camera = AddCamera();
  // Depths from the camera at z = -10 are Far 15, Near 10, Glass 12 and Masked 11. They are added
  // out of order so that a correct list can't come from insertion order.
  AddCube({0, 0, 5}, &opaque, "Far");
  AddCube({0, 0, 0}, &opaque, "Near");
  AddCube({0, 0, 2}, &transparent, "Glass");
  MeshRenderer* masked = AddCube({0, 1, 1}, &opaque, "Masked");
  // Bit 2 only: a filter with rendering layer mask 1 gives 4 & 1 = 0 and drops this cube, while a
  // filter that leaves the mask at its default keeps it.
  masked->renderingLayerMask = 4;
  CullingResults r = Cull(camera);

  SortingSettings sorting(*camera);
  sorting.criteria = SortingCriteria::CommonOpaque;
  DrawingSettings d(ShaderTagId("SRPDefaultUnlit"), sorting);
  // Glass has only a UniversalForward pass, so without this second name it would be missing from
  // the transparent list below.
  d.SetShaderPassName(1, ShaderTagId("UniversalForward"));
  FilteringSettings opaqueOnly(RenderQueueRange::opaque(), 0xFFFFFFFFu, 1);
  EXPECT_EQ(DrawnNames(d, opaqueOnly, r), (std::vector<std::string>{"Near", "Far"}));
  d.sortingSettings.criteria = SortingCriteria::CommonTransparent;
  EXPECT_EQ(DrawnNames(d, FilteringSettings(RenderQueueRange::all()), r),
            (std::vector<std::string>{"Far", "Masked", "Near", "Glass"}));  // queue first, then back to front
  // Neither shader has a pass with this tag, so nothing is drawn even though the filter lets the
  // renderers through.
  DrawingSettings legacyOnly(ShaderTagId("Always"), sorting);
  EXPECT_TRUE(DrawnNames(legacyOnly, FilteringSettings(), r).empty());
  Material override(unlit);
  d.overrideMaterial = &override;
  // The opaque filter still matches Near and Far, so the last pending item comes from this call
  // and must carry the override in place of its own material.
  context.DrawRenderers(r, d, opaqueOnly);
  EXPECT_EQ(context.pendingDrawItems().back().material, &override);
}

TEST_F(RenderInterfaceTest, CascadesSplitTheShadowDistanceByTheRatios) {
  float s = 0, e = 0;
  const Vector3 ratios{0.1f, 0.25f, 0.5f};
  // Inner borders are ratio times distance: 0.1 * 40 = 4, 0.25 * 40 = 10 and 0.5 * 40 = 20. The
  // first cascade starts at the near plane, 0.3, and the last ends at the full 40.
  const float expected[5] = {0.3f, 4, 10, 20, 40};
  for (int i = 0; i < 4; ++i) {
    CascadeRange(0.3f, 40, i, 4, ratios, s, e);
    EXPECT_FLOAT_EQ(s, expected[i]);
    EXPECT_FLOAT_EQ(e, expected[i + 1]);
  }
  // With two cascades only the first ratio counts: index 1 is the last, so it runs from 4 to 40
  // and ignores 0.25.
  CascadeRange(0.3f, 40, 1, 2, ratios, s, e);
  EXPECT_FLOAT_EQ(s, 4);
  EXPECT_FLOAT_EQ(e, 40);
  // The second and third borders would be 8 and 4, before the first at 20. Both are raised to 20,
  // which leaves cascade 2 empty rather than reversed.
  CascadeRange(0.3f, 40, 2, 4, {0.5f, 0.2f, 0.1f}, s, e);  // ratios that shrink are held level
  EXPECT_FLOAT_EQ(s, 20);
  EXPECT_FLOAT_EQ(e, 20);
}

TEST_F(RenderInterfaceTest, ShadowViewsCoverWhatTheyAreFor) {
  Material m(unlit);
  Camera* camera = AddCamera();
  AddCube({0, 0, 0}, &m);
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  sun->transform()->SetLocalRotation(Quaternion::Euler(50, 0, 0));
  sun->shadows = LightShadows::Hard;
  auto* spot = GameObject::Create("Spot")->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->transform()->SetLocalPosition({0, 5, 0});
  // Turning 90 degrees about x points the light's +z straight down, so the origin lies on its axis
  // 5 units below.
  spot->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  CullingResults r = Cull(camera);
  // The calls below pass positions in this list, with the sun at 0 and the spot at 1, so the count
  // is asserted before any index is used.
  ASSERT_EQ(r.visibleLights().size(), 2u);
  Matrix4x4 view, projection;
  ShadowSplitData split;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.ComputeDirectionalShadowMatricesAndCullingPrimitives(0, i, 2, {0.2f, 0, 0}, 512, 0.2f, view, projection, split));
    // The cube lies in the first cascade's view and inside its sphere.
    if (i == 0) {
      const Vector3 clip = (projection * view).MultiplyPoint({0, 0, 0});
      EXPECT_LE(std::fabs(clip.x), 1);
      EXPECT_LE(std::fabs(clip.z), 1);
      // The sphere holds its centre in xyz and its radius in w.
      EXPECT_LT((Vector3{0, 0, 0} - Vector3{split.cullingSphere.x, split.cullingSphere.y, split.cullingSphere.z}).magnitude(),
                split.cullingSphere.w);
    }
  }
  // Split 4 of 4 is out of range, since valid indices are 0 to 3, and the call reports that by
  // returning false.
  EXPECT_FALSE(r.ComputeDirectionalShadowMatricesAndCullingPrimitives(0, 4, 4, {}, 512, 0, view, projection, split));
  ASSERT_TRUE(r.ComputeSpotShadowMatricesAndCullingPrimitives(1, view, projection, split));
  const Vector3 centre = (projection * view).MultiplyPoint({0, 0, 0});  // straight below the spot
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  // Light 1 is a spot, so asking for a point light's cube face is refused.
  EXPECT_FALSE(r.ComputePointShadowMatricesAndCullingPrimitives(1, CubemapFace::PositiveX, 0, view, projection, split));
  Bounds casters;
  EXPECT_TRUE(r.GetShadowCasterBounds(0, casters));
  EXPECT_FALSE(r.GetShadowCasterBounds(1, casters));  // the spot casts no shadows
  // Only two lights are visible, so index 7 must return false rather than read past the list.
  EXPECT_FALSE(r.GetShadowCasterBounds(7, casters));
}

// Adds nothing of its own: the bookkeeping of temporaries that the test reads is all
// RenderBackend's.
class CountingBackend : public RenderBackend {};

TEST_F(RenderInterfaceTest, TemporariesAreCheckedReplacedAndFreedAtTheFrameEnd) {
  testing::LogCapture log;
  CountingBackend backend;
  context.SetBackend(&backend);
  CommandBuffer cmd;
  const int id = ShaderIds::PropertyToID("_Test_Temp");
  cmd.GetTemporaryRT(id, 0, 10);  // no width
  cmd.GetTemporaryRT(id, 10, 10, 0, FilterMode::Point, RenderTextureFormat::Default, 3);  // 3 samples
  cmd.GetTemporaryRT(id, 10, 10);
  cmd.GetTemporaryRT(id, 20, 20);  // asking again replaces
  // Releasing an id that was never requested must stay silent: the two errors counted below are
  // those for the zero width and the 3 samples.
  cmd.ReleaseTemporaryRT(ShaderIds::PropertyToID("_Test_Never"));
  context.ExecuteCommandBuffer(cmd);
  context.Submit();
  EXPECT_EQ(log.Texts(LogType::Error).size(), 2u);
  // One and not two, because the 20 by 20 request replaced the 10 by 10 one under the same id.
  // Submit then frees it, so the list is empty.
  EXPECT_EQ(backend.temporariesLeftAtFrameEnd(), 1);
  EXPECT_TRUE(backend.temporaries().empty());
  // The backend is a local while the context is a fixture member that outlives it, so it is
  // detached before it goes out of scope.
  context.SetBackend(nullptr);
}

TEST_F(RenderInterfaceTest, ScenesPlaceMeshRenderersWithMaterialAssets) {
  const auto materialDoc = nlohmann::json::parse(R"({"$type": "Material", "name": "Red",
      "fields": {"shaderName": "Test/Unlit", "color": {"r": 1, "g": 0, "b": 0, "a": 1}, "renderQueue": 2450}})");
  std::string error;
  // The cast gives null both when reading fails and when the asset is of another type; the error
  // text is printed in either case.
  auto* material = dynamic_cast<Material*>(ObjectDocument::ReadSettingsAsset(materialDoc, &error));
  ASSERT_NE(material, nullptr) << error;
  EXPECT_EQ(material->shader(), unlit);
  // The queue written in the document wins over the one the shader would give.
  EXPECT_EQ(material->effectiveRenderQueue(), 2450);
  Vector4 c;
  // The document's "color" field must be reachable under the shader property _BaseColor.
  EXPECT_TRUE(material->TryGetVector(ShaderIds::PropertyToID("_BaseColor"), c));

  // Enums are stored as numbers: light type 2 reads back as Point and clearFlags 2 as SolidColor.
  const auto sceneDoc = nlohmann::json::parse(R"({"name": "Doc", "roots": [
      {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "castShadows": false}}]},
      {"name": "Lamp", "components": [{"type": "Light", "fields": {"type": 2, "range": 4, "intensity": 3}}]},
      {"name": "Eye", "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "clearFlags": 2}}]}]})");
  Scene* scene = SceneManager::CreateScene("Doc");
  ASSERT_TRUE(ObjectDocument::ReadScene(sceneDoc, *scene, &error)) << error;
  auto* box = GameObject::Find("Box")->GetComponent<MeshRenderer>();
  ASSERT_NE(box, nullptr);
  // The mesh name resolves to the shared primitive itself, so comparing pointers is enough.
  EXPECT_EQ(box->drawnMesh(), Mesh::GetPrimitive(PrimitiveType::Cube));
  EXPECT_FALSE(box->castShadows);
  EXPECT_GE(box->registryIndex(), 0);
  EXPECT_EQ(GameObject::Find("Lamp")->GetComponent<Light>()->type, LightType::Point);
  EXPECT_EQ(GameObject::Find("Eye")->GetComponent<Camera>()->clearFlags, CameraClearFlags::SolidColor);
}

}  // namespace
}  // namespace crisp::platform
