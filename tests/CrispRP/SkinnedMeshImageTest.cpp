// Skinned characters drawn headless: two parts combined over one atlas onto a skeleton whose
// elbow is bent, compared with a committed reference picture.
#include <gtest/gtest.h>

#include "Library/Mesh/MeshTypes.h"
#include "Library/Mesh/SkinnedMeshKit.h"
#include "PipelineFixture.h"
#include "common/Screenshot.h"
#include "platform/render/ShaderIds.h"

namespace crisp::testing {
namespace {

using namespace platform;

// Samples the main texture, lit by a fixed direction so that the bend shows in the shading too.
Shader* TexturedShader() {
  if (Shader* found = Shader::Find("Test/SkinnedTextured")) return found;
  ShaderPass p;
  p.name = "Forward";
  p.tags = {{"LightMode", "UniversalForward"}};
  p.vertexSource = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv0;
uniform mat4 crisp_ObjectToWorld;
uniform mat4 crisp_WorldToObject;
uniform mat4 crisp_MatrixVP;
out vec3 vNormal;
out vec2 vUV;
void main() {
  vNormal = normalize(transpose(mat3(crisp_WorldToObject)) * a_normal);
  vUV = a_uv0;
  gl_Position = crisp_MatrixVP * crisp_ObjectToWorld * vec4(a_position, 1.0);
}
)";
  p.fragmentSource = R"(
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(vNormal), normalize(vec3(0.3, 0.6, -0.75))), 0.0);
  fragColor = vec4(texture(_MainTex, vUV).rgb * light, 1.0);
}
)";
  p.cull = CullMode::Off;
  return ShaderLibrary::Add(std::make_unique<Shader>("Test/SkinnedTextured", std::vector<ShaderPass>{std::move(p)}));
}

// A box from y = y0 to y1 (side 0.5 around the y axis); every vertex follows `bone`, whose bind
// pose puts the bone at `boneY`.
std::unique_ptr<Mesh> Box(float y0, float y1, float boneY) {
  auto m = std::make_unique<Mesh>("Box");
  const float h = 0.25f;
  const struct {
    Vector3 origin, u, v, normal;
  } faces[] = {{{-h, y0, -h}, {2 * h, 0, 0}, {0, y1 - y0, 0}, {0, 0, -1}},
               {{h, y0, h}, {-2 * h, 0, 0}, {0, y1 - y0, 0}, {0, 0, 1}},
               {{h, y0, -h}, {0, 0, 2 * h}, {0, y1 - y0, 0}, {1, 0, 0}},
               {{-h, y0, h}, {0, 0, -2 * h}, {0, y1 - y0, 0}, {-1, 0, 0}},
               {{-h, y1, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}, {0, 1, 0}},
               {{-h, y0, h}, {2 * h, 0, 0}, {0, 0, -2 * h}, {0, -1, 0}}};
  for (const auto& f : faces) {
    const auto base = std::uint32_t(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {f.origin, f.origin + f.u, f.origin + f.u + f.v, f.origin + f.v});
    m->normals.insert(m->normals.end(), 4, f.normal);
    m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->triangles.insert(m->triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  m->bindposes = {Matrix4x4::Translate({0, -boneY, 0})};
  m->boneWeights.assign(m->vertices.size(), BoneWeight::Single(0));
  m->RecalculateBounds();
  return m;
}

// Stripes of two colours, so a wrong atlas rectangle or a flipped UV shows.
std::unique_ptr<Texture2D> Stripes(Color32 a, Color32 b) {
  auto t = std::make_unique<Texture2D>(64, 64);
  std::vector<Color32> pixels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels[size_t(y) * 64 + size_t(x)] = (y / 16) % 2 == 0 ? a : b;
  t->SetPixels32(pixels);
  t->Apply();
  return t;
}

class SkinnedMeshImageTest : public PipelineFixture {
 protected:
  SkinnedMeshRenderer* Part(const std::string& name, std::unique_ptr<Mesh> mesh, Transform* bone, Color32 a,
                            Color32 b) {
    auto* r = GameObject::Create(name)->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = r->Own(std::move(mesh));
    r->SetBones({bone});
    auto* material = r->Own(std::make_unique<Material>(TexturedShader()));
    material->SetTexture(SkinnedMeshKit::MainTexId(), r->Own(Stripes(a, b)));
    r->sharedMaterials = {material};
    r->SetEnabled(false);  // only the combined character is drawn
    return r;
  }

  // The arm of two parts on a skeleton, combined with or without an atlas, its elbow bent.
  SkinnedMeshRenderer* BentArm(bool combine) {
    RegisterMeshTypes();
    GameObject* skeleton = GameObject::Create("Arm");
    Transform* shoulder = GameObject::Create("Shoulder")->transform();
    shoulder->SetParent(skeleton->transform(), false);
    Transform* elbow = GameObject::Create("Elbow")->transform();
    elbow->SetParent(shoulder, false);
    elbow->SetLocalPosition({0, 1.5f, 0});
    SkinnedMeshRenderer* upper =
        Part("Upper", Box(0, 1.5f, 0), shoulder, Color32(220, 60, 40, 255), Color32(250, 200, 60, 255));
    SkinnedMeshRenderer* lower =
        Part("Lower", Box(1.5f, 3, 1.5f), elbow, Color32(40, 90, 220, 255), Color32(240, 240, 240, 255));
    SkinnedMeshRenderer* parts[] = {upper, lower};
    SkinnedMeshRenderer* arm = SkinnedMeshKit::Combine(parts, skeleton, combine);
    skeleton->transform()->SetLocalPosition({0, -1.5f, 0});
    elbow->SetLocalEulerAngles({0, 0, 60});  // the forearm swings to the left
    AddCamera({1.2f, 0.6f, -3.6f}, {-0.3f, -0.4f, 0});
    Display::SetSize(160, 160);
    return arm;
  }
};

TEST_F(SkinnedMeshImageTest, ACombinedArmBendsAtItsElbow) {
  ASSERT_EQ(BentArm(true)->sharedMaterials.size(), 1u);
  const Image image = Frame();
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "skinned_arm");
  ExpectMatchesReference(image, "skinned_arm");
}

TEST_F(SkinnedMeshImageTest, PartsKeptApartDrawEachSubMeshWithItsOwnMaterial) {
  ASSERT_EQ(BentArm(false)->sharedMaterials.size(), 2u);
  const Image image = Frame();
  SaveForViewing(image, CRISP_SCREENSHOT_DIR, "skinned_arm_kept_apart");
  ExpectMatchesReference(image, "skinned_arm_kept_apart");  // as over the atlas, less the atlas's mip blending at edges
}

}  // namespace
}  // namespace crisp::testing
