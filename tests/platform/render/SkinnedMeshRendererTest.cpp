// Skinned drawing on the CPU: bones move the vertices weighted to them, the drawn mesh follows the
// pose, and templates carry the bones by reference.
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistration.h"

namespace crisp::platform {
namespace {

// A strip from y = 0 to 2: the lower two vertices follow bone 0 at the origin, the upper two bone
// 1 at y = 1, the middle pair is shared half and half.
std::unique_ptr<Mesh> Strip() {
  auto m = std::make_unique<Mesh>("Strip");
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  m->normals.assign(6, {0, 0, -1});
  m->triangles = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
  m->bindposes = {Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})};
  const BoneWeight half{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
  m->boneWeights = {BoneWeight::Single(0), BoneWeight::Single(0), half, half,
                    BoneWeight::Single(1), BoneWeight::Single(1)};
  m->RecalculateBounds();
  return m;
}

class SkinnedMeshRendererTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterRenderTypes();
    root = GameObject::Create("Character")->transform();
    hip = GameObject::Create("Hip")->transform();
    hip->SetParent(root, false);
    knee = GameObject::Create("Knee")->transform();
    knee->SetParent(hip, false);
    knee->SetLocalPosition({0, 1, 0});
    renderer = root->gameObject()->AddComponent<SkinnedMeshRenderer>();
    renderer->sharedMesh = mesh.get();
    renderer->SetBones({hip, knee});
  }
  std::unique_ptr<Mesh> mesh = Strip();
  Transform *root = nullptr, *hip = nullptr, *knee = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedMeshRendererTest, BonesMoveTheirVerticesAndOnlyThose) {
  const Mesh* bind = renderer->drawnMesh();
  ASSERT_NE(bind, nullptr);
  EXPECT_NE(bind, mesh.get());
  EXPECT_TRUE(Vector3::Approximately(bind->vertices[4], {0, 2, 0}));

  knee->SetLocalEulerAngles({0, 0, 90});  // the upper half folds to the left about the knee
  const Mesh* posed = renderer->drawnMesh();
  EXPECT_TRUE(Vector3::Approximately(posed->vertices[0], {0, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(posed->vertices[4], {-1, 1, 0}));
  EXPECT_TRUE(Vector3::Approximately(posed->vertices[5], {-1, 2, 0}));
  EXPECT_TRUE(Vector3::Approximately(posed->vertices[3], {0.5f, 1.5f, 0}));  // half of each bone's answer
  EXPECT_TRUE(Vector3::Approximately(posed->normals[5], {0, 0, -1}));
  EXPECT_LT(posed->bounds().min().x, -0.99f);
  EXPECT_EQ(posed->triangles, mesh->triangles);

  root->SetLocalPosition({10, 0, 0});  // moving the whole character moves no vertex in its own space
  EXPECT_TRUE(Vector3::Approximately(renderer->drawnMesh()->vertices[5], {-1, 2, 0}));
}

TEST_F(SkinnedMeshRendererTest, AStillPoseIsNotSkinnedAgain) {
  knee->SetLocalEulerAngles({0, 0, 45});
  const std::uint32_t version = renderer->drawnMesh()->version();
  StepFrames(2);
  EXPECT_EQ(renderer->drawnMesh()->version(), version);
  GameObject::Create("Bystander")->transform()->SetLocalPosition({3, 0, 0});  // moves nothing of ours
  EXPECT_EQ(renderer->drawnMesh()->version(), version);
  knee->SetLocalEulerAngles({0, 0, 30});
  EXPECT_NE(renderer->drawnMesh()->version(), version);
}

TEST_F(SkinnedMeshRendererTest, AMovingPoseIsSkinnedWithoutAllocating) {
  knee->SetLocalEulerAngles({0, 0, 10});
  (void)renderer->drawnMesh();  // the skinned copy and its arrays come into being once
  testing::AllocationCounter counter;
  for (int frame = 1; frame <= 30; ++frame) {
    knee->SetLocalEulerAngles({0, 0, 10.0f + float(frame)});
    (void)renderer->drawnMesh();
  }
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST_F(SkinnedMeshRendererTest, MissingBonesLeaveTheirVerticesInTheBindPose) {
  knee->SetLocalEulerAngles({0, 0, 90});
  renderer->bones.resize(1);  // slot 1 now past the bones
  EXPECT_TRUE(Vector3::Approximately(renderer->drawnMesh()->vertices[5], {1, 2, 0}));
  renderer->SetBones({hip, knee});
  EXPECT_TRUE(Vector3::Approximately(renderer->drawnMesh()->vertices[5], {-1, 2, 0}));
  Object::DestroyImmediate(knee->gameObject());
  EXPECT_EQ(renderer->GetBones()[1], nullptr);
  EXPECT_TRUE(Vector3::Approximately(renderer->drawnMesh()->vertices[5], {1, 2, 0}));

  mesh->boneWeights.clear();  // nothing to skin by: the shared mesh is drawn as it is
  EXPECT_EQ(renderer->drawnMesh(), mesh.get());
  renderer->sharedMesh = nullptr;
  EXPECT_EQ(renderer->drawnMesh(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, TemplatesCarryBonesByReference) {
  const nlohmann::json document = {{"name", "Character"},
                                   {"components",
                                    {{{"type", "SkinnedMeshRenderer"},
                                      {"fields", {{"bones", {{{"$ref", "Hip"}}, {{"$ref", "Hip/Knee"}}, nullptr}}}}}}},
                                   {"children", {{{"name", "Hip"}, {"children", {{{"name", "Knee"}}}}}}}};
  std::string error;
  GameObject* templ = ObjectDocument::ReadTemplate(document, &error);
  ASSERT_NE(templ, nullptr) << error;
  auto* clone = Object::Instantiate(templ);
  auto* r = clone->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(r, nullptr);
  const std::vector<Transform*> bones = r->GetBones();
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_EQ(bones[0], clone->transform()->Find("Hip"));
  EXPECT_EQ(bones[1], clone->transform()->Find("Hip/Knee"));
  EXPECT_EQ(bones[2], nullptr);
}

}  // namespace
}  // namespace crisp::platform
