/*
 * Joins several skinned parts into one renderer on the skeleton object. Collect first gathers mesh
 * copies, bones and materials from the parts. With `combine`, the main textures are packed into
 * one atlas and the copies' UVs are moved to match; without it, the parts' materials are used as
 * they are. Last, the skeleton's old renderer is replaced by a new one that owns what was created
 * here.
 */
#include "Library/Mesh/SkinnedMeshKit.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/ShaderIds.h"
#include "platform/render/TextureAtlas.h"

namespace crisp {

using namespace platform;

namespace {

// One (mesh copy, sub-mesh) entry per sub-mesh of every part.
struct Entries {
  // Owns the meshes that `instances` points to, so it must live until CombineMeshes has run.
  // Growing the vector moves the pointers, not the meshes.
  std::vector<std::unique_ptr<Mesh>> copies;
  std::vector<CombineInstance> instances;
  std::vector<WeakRef<Transform>> bones;
  std::vector<Material*> materials;
};

Entries Collect(std::span<SkinnedMeshRenderer* const> parts) {
  Entries e;
  for (SkinnedMeshRenderer* part : parts) {
    if (!part) continue;
    // Added before the mesh check, so a part without a mesh still contributes its materials.
    e.materials.insert(e.materials.end(), part->sharedMaterials.begin(), part->sharedMaterials.end());
    const Mesh* shared = part->sharedMesh.get();
    if (!shared) continue;
    for (int j = 0; j < shared->subMeshCount(); ++j) {
      // One copy per sub-mesh, because each copy's UVs may go to a different atlas rectangle. A
      // part with 2 sub-meshes and 30 bones adds 2 copies and 60 bone slots.
      e.copies.push_back(Mesh::Copy(*shared));
      e.instances.push_back({e.copies.back().get(), j, Matrix4x4::identity()});
      e.bones.insert(e.bones.end(), part->bones.begin(), part->bones.end());
    }
  }
  return e;
}

// Falls back to white when there is no 2D main texture, so each material still yields one texture
// and the indexes stay aligned.
const Texture2D* MainTextureOf(const Material* material) {
  Texture* texture = nullptr;
  if (material && material->TryGetTexture(SkinnedMeshKit::MainTexId(), texture))
    if (const auto* t2d = dynamic_cast<const Texture2D*>(texture)) return t2d;
  return Texture2D::whiteTexture();
}

std::vector<Vector2> IntoRect(const std::vector<Vector2>& uvs, const Rect& r) {
  std::vector<Vector2> out;
  out.reserve(uvs.size());
  for (Vector2 uv : uvs) {
    // Values outside 0 to 1 would land in a neighbour's rectangle. In a rectangle from x 0.5 to
    // 0.75, u 0.5 becomes 0.625, and u 1.5 is clamped to give 0.75.
    const float u = std::clamp(uv.x, 0.0f, 1.0f), v = std::clamp(uv.y, 0.0f, 1.0f);
    out.push_back({r.xMin() + (r.xMax() - r.xMin()) * u, r.yMin() + (r.yMax() - r.yMin()) * v});
  }
  return out;
}

}  // namespace

int SkinnedMeshKit::MainTexId() {
  static const int id = ShaderIds::PropertyToID("_MainTex");
  return id;
}

SkinnedMeshRenderer* SkinnedMeshKit::Combine(std::span<SkinnedMeshRenderer* const> meshes, GameObject* skeleton,
                                             bool combine) {
  if (!skeleton) return nullptr;
  Entries entries = Collect(meshes);

  std::unique_ptr<Material> atlasMaterial;
  std::unique_ptr<Texture2D> atlas;
  if (combine) {
    const SkinnedMeshRenderer* first = meshes.empty() ? nullptr : meshes.front();
    const Material* firstMaterial = first ? first->sharedMaterial() : nullptr;
    // The atlas goes into a new material, so the first part's own material keeps its texture.
    atlasMaterial = firstMaterial ? std::make_unique<Material>(*firstMaterial, 0)
                                  : std::make_unique<Material>(static_cast<Shader*>(nullptr));
    std::vector<const Texture2D*> textures;
    for (const Material* m : entries.materials) textures.push_back(MainTextureOf(m));
    atlas = CreateAtlasTexture(AtlasSize, "SkinnedMeshAtlas");
    const std::vector<Rect> rects = PackTextures(*atlas, textures, 0);
    atlasMaterial->SetTexture(MainTexId(), atlas.get());
    // The copies are this call's own and are dropped once combined, so the parts' meshes keep
    // their UVs and nothing needs restoring.
    for (size_t k = 0; k < entries.copies.size() && k < rects.size(); ++k)
      entries.copies[k]->SetUVs(IntoRect(entries.copies[k]->uv, rects[k]));
  }

  // A replaced renderer that is itself one of the parts may own materials the result still
  // draws with: the new renderer keeps them.
  std::vector<std::unique_ptr<Object>> inherited;
  // Collect has already copied what is needed, so this renderer can be destroyed even if it is one
  // of the parts. Its pointer in `meshes` must not be used after that.
  if (auto* existing = skeleton->GetComponent<SkinnedMeshRenderer>()) {
    if (std::find(meshes.begin(), meshes.end(), existing) != meshes.end()) inherited = existing->ReleaseOwned();
    Object::DestroyImmediate(existing);
  }
  auto* renderer = skeleton->AddComponent<SkinnedMeshRenderer>();
  renderer->Own(std::move(inherited));
  Mesh* combined = renderer->Own(std::make_unique<Mesh>());
  // One merged sub-mesh suits the single atlas material; otherwise the sub-meshes stay separate to
  // go with the list of materials.
  combined->CombineMeshes(entries.instances, combine, false);
  renderer->sharedMesh = combined;
  renderer->bones = std::move(entries.bones);

  if (combine) {
    renderer->sharedMaterials = {renderer->Own(std::move(atlasMaterial))};
    // The material was given a raw pointer to this atlas; moving ownership to the renderer keeps
    // that pointer valid.
    renderer->Own(std::move(atlas));
  } else {
    renderer->sharedMaterials = std::move(entries.materials);
  }
  return renderer;
}

}  // namespace crisp
