// Particles bound to the skinned mesh at a socket of their character, once the socket exists.
#include "Library/Mesh/BindSkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "Library/Mesh/MeshTypes.h"
#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp {
namespace {

using namespace platform;

class BindSkinnedMeshRendererTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterMeshTypes();
    character = GameObject::Create("Character");
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(character->transform(), false);
    GameObject* effect = GameObject::Create("Effect");
    effect->transform()->SetParent(body->transform(), false);
    sparks = effect->AddComponent<ParticleSystem>();
    sparks->rateOverTime = 200;
    binder = effect->AddComponent<BindSkinnedMeshRenderer>();
    binder->particle = sparks;
    binder->socketName = "Body/Cloak";
  }
  // The socket, made late, as a character's parts arrive after its effects.
  SkinnedMeshRenderer* AddCloak(bool withRenderer) {
    GameObject* cloak = GameObject::Create("Cloak");
    cloak->transform()->SetParent(character->transform()->Find("Body"), false);
    if (!withRenderer) return nullptr;
    auto* skinned = cloak->AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_unique<Mesh>("Cloak");
    mesh->vertices = {{0, 2, 0}, {1, 2, 0}, {1, 3, 0}};
    skinned->sharedMesh = skinned->Own(std::move(mesh));
    return skinned;
  }
  GameObject* character = nullptr;
  ParticleSystem* sparks = nullptr;
  BindSkinnedMeshRenderer* binder = nullptr;
};

TEST_F(BindSkinnedMeshRendererTest, WaitsForTheSocketThenBindsOnceAndDisablesItself) {
  StepFrames(3);  // no socket yet
  EXPECT_TRUE(binder->enabled());
  EXPECT_FALSE(binder->bind);
  EXPECT_EQ(sparks->shape.mesh.get(), nullptr);

  SkinnedMeshRenderer* skinned = AddCloak(true);
  StepFrame();
  EXPECT_TRUE(binder->bind);
  EXPECT_FALSE(binder->enabled());
  EXPECT_EQ(sparks->shape.shapeType, ParticleSystemShapeType::SkinnedMeshRenderer);
  EXPECT_EQ(sparks->shape.skinnedMeshRenderer.get(), skinned);
  EXPECT_EQ(sparks->shape.mesh.get(), skinned->sharedMesh.get());

  binder->SetEnabled(true);  // enabling again starts a new binding
  EXPECT_FALSE(binder->bind);
  StepFrame();
  EXPECT_TRUE(binder->bind);
}

TEST_F(BindSkinnedMeshRendererTest, ASocketWithoutASkinnedRendererIsTriedAgainEveryFrame) {
  AddCloak(false);
  StepFrames(2);
  EXPECT_FALSE(binder->bind);
  EXPECT_TRUE(binder->enabled());
  auto* skinned = character->transform()->Find("Body/Cloak")->gameObject()->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = skinned->Own(std::make_unique<Mesh>("Late"));
  StepFrame();
  EXPECT_TRUE(binder->bind);
}

// The mesh belongs to its renderer: when the character's part goes, the particles keep emitting
// without reaching into the freed mesh.
TEST_F(BindSkinnedMeshRendererTest, ParticlesOutliveTheBoundMesh) {
  SkinnedMeshRenderer* skinned = AddCloak(true);
  StepFrame();
  ASSERT_TRUE(binder->bind);
  Object::DestroyImmediate(skinned->gameObject());
  EXPECT_EQ(sparks->shape.mesh.get(), nullptr);
  StepFrames(5);
  EXPECT_GT(sparks->particleCount(), 0);
}

}  // namespace
}  // namespace crisp
