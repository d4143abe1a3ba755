// Combining the skinned parts of a character onto its skeleton, with and without an atlas.
#include "Library/Mesh/SkinnedMeshKit.h"

#include <gtest/gtest.h>

#include "Library/Mesh/MeshTypes.h"
#include "common/EngineFixture.h"
#include "platform/app/Application.h"
#include "platform/render/Material.h"
#include "platform/render/TextureAtlas.h"

namespace crisp {
namespace {

using namespace platform;

// Builds parts with predictable contents, so a combined mesh can be checked by slot and vertex
// number. The skeleton is made afresh for each test, and the bones from Bone() are its direct
// children.
class SkinnedMeshKitTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterMeshTypes();
    skeleton = GameObject::Create("Skeleton");
  }

  Transform* Bone(const std::string& name) {
    Transform* t = GameObject::Create(name)->transform();
    t->SetParent(skeleton->transform(), false);
    return t;
  }
  // A part of `subMeshes` quads (one sub-mesh each), each quad weighted to its own bone.
  SkinnedMeshRenderer* Part(const std::string& name, int subMeshes, std::vector<Transform*> partBones,
                            std::vector<Color32> colours) {
    auto mesh = std::make_unique<Mesh>(name);
    std::vector<std::vector<std::uint32_t>> perSubMesh;
    for (int s = 0; s < subMeshes; ++s) {
      // Index of this quad's first vertex in the shared vertex list. For s = 1 it is 4, which
      // makes the sub-mesh's triangles 4, 6, 5 and 4, 7, 6.
      const auto base = std::uint32_t(mesh->vertices.size());
      const float x = float(s);
      mesh->vertices.insert(mesh->vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}});
      mesh->uv.insert(mesh->uv.end(), {{-0.5f, 0}, {1, 0}, {1, 1.5f}, {0.25f, 0.75f}});  // some outside 0..1
      // All four vertices of a quad follow one bone. The remainder starts again at the first bone
      // when there are more quads than bones, so a part with sub-meshes needs at least one bone.
      mesh->boneWeights.insert(mesh->boneWeights.end(), 4, BoneWeight::Single(s % int(partBones.size())));
      perSubMesh.push_back({base, base + 2, base + 1, base, base + 3, base + 2});
    }
    // Each bone gets a different bind pose, bone 1 being moved by -1 along x. A bind pose that
    // lands in the wrong slot of the combined mesh therefore shows up in a comparison.
    for (size_t b = 0; b < partBones.size(); ++b) mesh->bindposes.push_back(Matrix4x4::Translate({-float(b), 0, 0}));
    mesh->SetSubMeshes(perSubMesh);
    mesh->RecalculateBounds();
    auto* r = GameObject::Create(name)->AddComponent<SkinnedMeshRenderer>();
    // The renderer takes over the mesh, and below also the materials and textures, so these live
    // as long as it does. The replacement test relies on this when it expects the old mesh to go
    // with its renderer.
    r->sharedMesh = r->Own(std::move(mesh));
    r->SetBones(partBones);
    // One material is made per colour, in sub-mesh order. An alpha of 0 means the material gets no
    // main texture at all, not a transparent one.
    for (Color32 c : colours) {
      auto* material = r->Own(std::make_unique<Material>(static_cast<Shader*>(nullptr)));
      material->SetName(name + "Material");
      if (c.a > 0) {
        auto* texture = r->Own(std::make_unique<Texture2D>(64, 32));
        texture->SetPixels32(std::vector<Color32>(64 * 32, c));
        texture->Apply();
        material->SetTexture(SkinnedMeshKit::MainTexId(), texture);
      }
      r->sharedMaterials.push_back(material);
    }
    return r;
  }
  // Turns bones into names for readable comparisons; an empty slot becomes an empty string instead
  // of a crash.
  static std::vector<std::string> Names(const std::vector<Transform*>& bones) {
    std::vector<std::string> names;
    for (Transform* t : bones) names.push_back(t ? t->name() : "");
    return names;
  }

  GameObject* skeleton = nullptr;
};

// Without merging, sub-meshes and materials line up by index, and the materials are the parts' own
// objects, not copies. Bones are joined in part order: Neck is 0, Hip 1, Spine 2. The body's
// vertices start at 4, after the head's quad, and their local bone 0 becomes 1.
TEST_F(SkinnedMeshKitTest, KeptApartEachPartKeepsItsSubMeshAndMaterial) {
  SkinnedMeshRenderer* head = Part("Head", 1, {Bone("Neck")}, {Color32(255, 0, 0, 255)});
  SkinnedMeshRenderer* body = Part("Body", 1, {Bone("Hip"), Bone("Spine")}, {Color32(0, 0, 255, 255)});
  SkinnedMeshRenderer* r = SkinnedMeshKit::Combine({head, body}, skeleton, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->gameObject(), skeleton);
  const Mesh& m = *r->sharedMesh;
  EXPECT_EQ(m.subMeshCount(), 2);
  ASSERT_EQ(r->sharedMaterials.size(), 2u);
  EXPECT_EQ(r->sharedMaterials[0], head->sharedMaterials[0]);
  EXPECT_EQ(r->sharedMaterials[1], body->sharedMaterials[0]);
  EXPECT_EQ(Names(r->GetBones()), (std::vector<std::string>{"Neck", "Hip", "Spine"}));
  ASSERT_EQ(m.bindposes.size(), 3u);
  EXPECT_EQ(m.bindposes[2], body->sharedMesh->bindposes[1]);
  EXPECT_EQ(m.boneWeights[4].boneIndex[0], 1);  // the body's first bone, past the head's
  EXPECT_EQ(m.uv, std::vector<Vector2>({{-0.5f, 0},
                                        {1, 0},
                                        {1, 1.5f},
                                        {0.25f, 0.75f},
                                        {-0.5f, 0},
                                        {1, 0},
                                        {1, 1.5f},
                                        {0.25f, 0.75f}}));  // untouched without an atlas
}

// Two sub-meshes bring the 8-vertex mesh in twice, so bones and bind poses double as well. Vertex
// 12 is vertex 4 of the second copy: its local bone 1 is raised by the first copy's 2 bones to
// slot 3.
TEST_F(SkinnedMeshKitTest, EveryPartSubMeshBringsTheWholeMeshAndThePartsBones) {
  SkinnedMeshRenderer* legs =
      Part("Legs", 2, {Bone("LeftLeg"), Bone("RightLeg")}, {Color32(255, 0, 0, 255), Color32(0, 255, 0, 255)});
  SkinnedMeshRenderer* parts[] = {legs};
  SkinnedMeshRenderer* r = SkinnedMeshKit::Combine(parts, skeleton, false);
  EXPECT_EQ(r->sharedMesh->subMeshCount(), 2);
  EXPECT_EQ(r->sharedMesh->vertices.size(), 16u);  // the 8-vertex mesh, once per sub-mesh
  EXPECT_EQ(Names(r->GetBones()), (std::vector<std::string>{"LeftLeg", "RightLeg", "LeftLeg", "RightLeg"}));
  EXPECT_EQ(r->sharedMesh->bindposes.size(), 4u);
  // The second copy's right-leg quad follows the second copy of the right leg (slot 3).
  EXPECT_EQ(r->sharedMesh->boneWeights[12].boneIndex[0], 3);
  EXPECT_EQ(r->sharedMaterials.size(), 2u);
}

// With merging, the result has one sub-mesh and one material, whose main texture is an atlas of
// the parts' pictures. The smoothness is set before combining so that the copied material can be
// seen to carry over more than the texture.
TEST_F(SkinnedMeshKitTest, CombinedIntoOneMaterialOverAnAtlas) {
  SkinnedMeshRenderer* head = Part("Head", 1, {Bone("Neck")}, {Color32(255, 0, 0, 255)});
  SkinnedMeshRenderer* body = Part("Body", 1, {Bone("Hip")}, {Color32(0, 0, 0, 0)});  // no main texture
  head->sharedMaterials[0]->SetFloat("_Smoothness", 0.75f);
  const std::vector<Vector2> headUVs = head->sharedMesh->uv;
  SkinnedMeshRenderer* parts[] = {head, body};
  SkinnedMeshRenderer* r = SkinnedMeshKit::Combine(parts, skeleton, true);

  ASSERT_EQ(r->sharedMaterials.size(), 1u);
  Material* material = r->sharedMaterial();
  EXPECT_NE(material, head->sharedMaterials[0]);  // a copy of the first part's
  EXPECT_EQ(material->GetFloat("_Smoothness"), 0.75f);
  Texture* main = nullptr;
  ASSERT_TRUE(material->TryGetTexture(SkinnedMeshKit::MainTexId(), main));
  auto* atlas = dynamic_cast<Texture2D*>(main);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->width(), 1024);
  EXPECT_EQ(atlas->height(), 1024);
  EXPECT_TRUE(atlas->hasMipmaps());
  EXPECT_EQ(atlas->format(), AtlasFormatFor(Application::platform()));

  const Mesh& m = *r->sharedMesh;
  EXPECT_EQ(m.subMeshCount(), 1);
  // Two quads of two triangles each, 2 * 6 = 12 indices, now in a single sub-mesh.
  EXPECT_EQ(m.triangles.size(), 12u);
  ASSERT_EQ(m.uv.size(), 8u);
  // Each part's UVs, clamped to 0..1, land in its picture's place: red for the head, the white
  // stand-in for the untextured body.
  const auto texel = [&](Vector2 uv) {
    // A UV of exactly 1 would give 1024, one past the last texel, so both coordinates are capped
    // at 1023.
    const int x = std::min(int(uv.x * 1024), 1023), y = std::min(int(uv.y * 1024), 1023);
    return atlas->pixels()[size_t(y) * 1024 + size_t(x)];
  };
  for (int v = 0; v < 8; ++v) {
    const Vector2 uv = m.uv[size_t(v)];
    EXPECT_GE(uv.x, 0);
    EXPECT_LE(uv.y, 1);
  }
  const Vector2 headLow = m.uv[0], headHigh = m.uv[2];  // (-0.5, 0) -> (0, 0), (1, 1.5) -> (1, 1)
  // The clamped corners (0, 0) and (1, 1) must span the head's whole picture, 64 by 32 texels at
  // its original size within the 1024 atlas. The tolerance is a hundredth of a texel.
  EXPECT_NEAR((headHigh.x - headLow.x) * 1024, 64, 0.01f);
  EXPECT_NEAR((headHigh.y - headLow.y) * 1024, 32, 0.01f);
  // The midpoint of the clamped corners (0, 0) and (0.25, 0.75) is (0.125, 0.375), which is 8 and
  // 12 texels into the head's picture. Sampling there stays off the border, where a neighbouring
  // picture could be hit.
  EXPECT_EQ(texel((m.uv[3] + m.uv[0]) * 0.5f), Color32(255, 0, 0, 255));
  EXPECT_EQ(texel((m.uv[7] + m.uv[4]) * 0.5f), Color32(255, 255, 255, 255));
  EXPECT_NEAR(m.uv[3].x, headLow.x + 0.25f * 64 / 1024, 1e-6f);
  EXPECT_EQ(head->sharedMesh->uv, headUVs);  // the parts keep their own UVs
}

// Combining onto a skeleton that already has a renderer destroys the old one during the call. A
// null entry among the parts is passed over.
TEST_F(SkinnedMeshKitTest, ARendererAlreadyOnTheSkeletonIsReplacedAtOnce) {
  SkinnedMeshRenderer* part = Part("Head", 1, {Bone("Neck")}, {Color32(255, 0, 0, 255)});
  SkinnedMeshRenderer* parts[] = {part, nullptr};
  SkinnedMeshRenderer* first = SkinnedMeshKit::Combine(parts, skeleton, true);
  // Weak references turn false once their object is destroyed; the raw `first` cannot be asked
  // after the next call.
  WeakRef<SkinnedMeshRenderer> firstRef = first;
  WeakRef<Mesh> firstMesh = first->sharedMesh;
  // This result draws with the part's own material, so nothing the first renderer owned is still
  // needed and its mesh can go with it.
  SkinnedMeshRenderer* second = SkinnedMeshKit::Combine(parts, skeleton, false);
  EXPECT_FALSE(firstRef);   // gone before the frame ends
  EXPECT_FALSE(firstMesh);  // and what it owned with it
  std::vector<SkinnedMeshRenderer*> found;
  skeleton->GetComponents(found);
  EXPECT_EQ(found, std::vector<SkinnedMeshRenderer*>{second});
  EXPECT_EQ(SkinnedMeshKit::Combine(parts, nullptr), nullptr);

  // Combined again with itself as a part: what the old renderer owned and the new one still
  // draws with stays alive.
  SkinnedMeshRenderer* atlased = SkinnedMeshKit::Combine(parts, skeleton, true);
  WeakRef<Material> atlasMaterial = atlased->sharedMaterial();
  SkinnedMeshRenderer* other = Part("Hat", 1, {Bone("Top")}, {Color32(0, 255, 0, 255)});
  // Here the renderer to be replaced is also a source, so its mesh and material must be taken over
  // before it is destroyed. `atlased` must not be read after this call; the weak reference shows
  // that the material outlived it. The merged sub-mesh and the hat's make two.
  SkinnedMeshRenderer* third = SkinnedMeshKit::Combine({atlased, other}, skeleton, false);
  ASSERT_EQ(third->sharedMaterials.size(), 2u);
  EXPECT_TRUE(atlasMaterial);
  EXPECT_EQ(third->sharedMaterials[0], atlasMaterial.get());
  EXPECT_EQ(third->sharedMesh->subMeshCount(), 2);
}

}  // namespace
}  // namespace crisp
