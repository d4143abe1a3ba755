// Meshes of several sub-meshes draw each with its own material, without a device.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScriptableRenderContext.h"

namespace crisp::platform {
namespace {

// Draws one renderer whose mesh has three sub-meshes and checks which (sub-mesh, material) pairs
// the context queues. SetUp builds the mesh, its renderer and a camera 10 units in front; Drawn
// then refreshes, culls, draws and reads back only the items its own call added. The context is
// never submitted, so items from earlier calls stay queued and each check has to count from where
// it began. The shadow check uses the same scene through DrawShadows.
class SubMeshDrawingTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterRenderTypes();
    // The shader needs both passes: the camera draw picks SRPDefaultUnlit by tag, and ShadowCaster
    // is there for the shadow draw.
    ShaderPass unlitPass, casterPass;
    unlitPass.tags = {{"LightMode", "SRPDefaultUnlit"}};
    casterPass.tags = {{"LightMode", "ShadowCaster"}};
    shader =
        ShaderLibrary::Add(std::make_unique<Shader>("Test/SubMeshes", std::vector<ShaderPass>{unlitPass, casterPass}));
    mesh = std::make_unique<Mesh>("ThreeParts");
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetSubMeshes({{0, 2, 1}, {1, 2, 3}, {0, 3, 1}});
    mesh->RecalculateBounds();
    auto* go = GameObject::Create("Parts");
    renderer = go->AddComponent<MeshRenderer>();
    // The renderer gets a plain pointer; the fixture's unique_ptr keeps the mesh alive.
    renderer->sharedMesh = mesh.get();
    camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform()->SetLocalPosition({0, 0, -10});
  }
  // (sub-mesh, material) of every item drawn for the camera.
  std::vector<std::pair<int, const Material*>> Drawn() {
    RendererRegistry::Instance().Refresh();
    ScriptableCullingParameters p;
    EXPECT_TRUE(camera->TryGetCullingParameters(p));
    CullingResults results = context.Cull(p);
    const size_t before = context.pendingDrawItems().size();
    context.DrawRenderers(results, DrawingSettings(ShaderTagId("SRPDefaultUnlit"), SortingSettings(*camera)),
                          FilteringSettings());
    std::vector<std::pair<int, const Material*>> out;
    for (size_t i = before; i < context.pendingDrawItems().size(); ++i)
      out.emplace_back(context.pendingDrawItems()[i].subMesh, context.pendingDrawItems()[i].material);
    // Sorting by sub-mesh index makes the comparison independent of the order in which items were
    // queued.
    std::sort(out.begin(), out.end());
    return out;
  }

  Shader* shader = nullptr;
  std::unique_ptr<Mesh> mesh;
  MeshRenderer* renderer = nullptr;
  Camera* camera = nullptr;
  ScriptableRenderContext context;
};

TEST_F(SubMeshDrawingTest, EachSubMeshDrawsWithItsMaterialAndOnlyWhileItHasOne) {
  Material a(shader), b(shader), c(shader);
  renderer->sharedMaterials = {&a, &b, &c};
  using Drawn_ = std::vector<std::pair<int, const Material*>>;
  EXPECT_EQ(Drawn(), (Drawn_{{0, &a}, {1, &b}, {2, &c}}));
  renderer->sharedMaterials = {&a, &b};  // the third sub-mesh has no material: not drawn
  EXPECT_EQ(Drawn(), (Drawn_{{0, &a}, {1, &b}}));

  // The empty results only satisfy the constructor; real ones replace them below, once the camera
  // has been culled.
  ShadowDrawingSettings shadows(CullingResults(), 0);
  RendererRegistry::Instance().Refresh();
  ScriptableCullingParameters p;
  ASSERT_TRUE(camera->TryGetCullingParameters(p));
  shadows.cullingResults = context.Cull(p);
  const size_t before = context.pendingDrawItems().size();
  context.DrawShadows(shadows);
  // Three items although only two materials are set: a sub-mesh without a material is skipped for
  // the camera but still casts a shadow.
  EXPECT_EQ(context.pendingDrawItems().size() - before, 3u);  // every sub-mesh casts
}

}  // namespace
}  // namespace crisp::platform
