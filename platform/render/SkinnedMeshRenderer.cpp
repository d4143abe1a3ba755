/*
 * Computes the posed copy of a skinned mesh on the CPU when the mesh to draw is asked for. Cheap
 * checks come first: unchanged inputs with no transform change anywhere return at once, and
 * unchanged skinning matrices return before any vertex is touched. Otherwise the vertices are
 * blended into a mesh the renderer owns, and the inputs used are recorded for the next check. The
 * cached state is mutable because all this happens behind a const call.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <utility>

#include "platform/core/Transform.h"

namespace crisp::platform {

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

std::vector<Transform*> SkinnedMeshRenderer::GetBones() const {
  std::vector<Transform*> out;
  out.reserve(bones.size());
  for (const WeakRef<Transform>& b : bones) out.push_back(b.get());
  return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& transforms) {
  bones.assign(transforms.begin(), transforms.end());
}

// The result may be the renderer's own copy, whose contents a later call can rewrite in place.
const Mesh* SkinnedMeshRenderer::drawnMesh() const {
  const Mesh* mesh = sharedMesh.get();
  if (!mesh) return nullptr;
  return Skin() ? skinned_.get() : mesh;
}

// Whether each bone was alive is compared as well as the reference itself, so a bone destroyed
// since the last skinning counts as a change.
bool SkinnedMeshRenderer::SameInputs(const Mesh& mesh) const {
  if (!skinned_ || skinnedMeshVersion_ != mesh.version() || skinnedMeshId_ != mesh.GetInstanceID() ||
      skinnedBones_.size() != bones.size())
    return false;
  for (size_t i = 0; i < bones.size(); ++i)
    if (!(skinnedBones_[i] == bones[i]) || skinnedBonesAlive_[i] != bool(bones[i])) return false;
  return true;
}

bool SkinnedMeshRenderer::Skin() const {
  const Mesh& mesh = *sharedMesh.get();
  // Weights are read by vertex index, so there must be exactly one entry per vertex.
  if (mesh.bindposes.empty() || mesh.boneWeights.size() != mesh.vertices.size()) return false;
  const bool sameInputs = SameInputs(mesh);
  if (sameInputs && skinnedAtChange_ == Transform::changeCount()) return true;  // nothing moved anywhere

  // Mesh space -> bone at binding -> bone now (world) -> this renderer's space, which is where the
  // registry's matrix takes the drawn mesh from. Something moved, but perhaps not this skeleton:
  // the vertices are only recomputed when a matrix differs.
  const Matrix4x4 worldToLocal = transform()->worldToLocalMatrix();
  pendingMatrices_.resize(mesh.bindposes.size());
  for (size_t i = 0; i < mesh.bindposes.size(); ++i) {
    const Transform* bone = i < bones.size() ? bones[i].get() : nullptr;
    // Identity keeps vertices of an empty slot at their bind position in the renderer's space.
    pendingMatrices_[i] = bone ? worldToLocal * bone->localToWorldMatrix() * mesh.bindposes[i] : Matrix4x4::identity();
  }
  // Recorded even if the matrices turn out equal, so movement elsewhere costs one matrix
  // comparison and the next call can take the early return.
  skinnedAtChange_ = Transform::changeCount();
  if (sameInputs && pendingMatrices_ == skinMatrices_) return true;
  // Swapping keeps both buffers allocated for reuse.
  std::swap(pendingMatrices_, skinMatrices_);
  pendingMatrices_.resize(skinMatrices_.size());  // both hold room for the bones from the first skin on
  normalMatrices_.resize(skinMatrices_.size());
  // The inverse transpose keeps normals perpendicular to the surface when a bone is scaled
  // unevenly.
  for (size_t i = 0; i < skinMatrices_.size(); ++i) normalMatrices_[i] = skinMatrices_[i].inverse().transpose();

  if (!skinned_) skinned_ = std::make_unique<Mesh>(mesh.name() + " (skinned)");
  Mesh& out = *skinned_;
  const size_t n = mesh.vertices.size();
  out.vertices.resize(n);
  // Normals are skinned only if there is one per vertex; otherwise the copy has none.
  out.normals.resize(mesh.normals.size() == n ? n : 0);
  for (size_t v = 0; v < n; ++v) {
    const BoneWeight& w = mesh.boneWeights[v];
    Vector3 position, normal;
    // Sums the weights actually used. Weights 0.5 and 0.25 give a total of 0.75, and dividing by
    // it makes them count as 2/3 and 1/3. Normals need no division, as they are normalised.
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      const float weight = w.weight[size_t(k)];
      if (weight <= 0) continue;
      const int b = w.boneIndex[size_t(k)];
      const bool known = b >= 0 && size_t(b) < skinMatrices_.size();
      position += (known ? skinMatrices_[size_t(b)].MultiplyPoint3x4(mesh.vertices[v]) : mesh.vertices[v]) * weight;
      if (!out.normals.empty())
        normal += (known ? normalMatrices_[size_t(b)].MultiplyVector(mesh.normals[v]) : mesh.normals[v]) * weight;
      total += weight;
    }
    // Unweighted vertices stay in the bind pose; weights not summing to 1 are normalised.
    out.vertices[v] = total > 0 ? position / total : mesh.vertices[v];
    if (!out.normals.empty()) out.normals[v] = total > 0 ? normal.normalized() : mesh.normals[v];
  }
  if (out.uv != mesh.uv) out.uv = mesh.uv;
  // Triangles depend on the shared mesh and not on the pose, so they are copied only when that
  // mesh changes. This test needs the old version and id, which are overwritten below.
  if (skinnedMeshVersion_ != mesh.version() || skinnedMeshId_ != mesh.GetInstanceID()) {
    std::vector<std::vector<std::uint32_t>> perSubMesh;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto indices = mesh.GetTriangles(s);
      perSubMesh.emplace_back(indices.begin(), indices.end());
    }
    out.SetSubMeshes(perSubMesh);
  }
  out.RecalculateBounds();

  skinnedMeshVersion_ = mesh.version();
  skinnedMeshId_ = mesh.GetInstanceID();
  skinnedBones_ = bones;
  skinnedBonesAlive_.resize(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) skinnedBonesAlive_[i] = bool(bones[i]);
  return true;
}

}  // namespace crisp::platform
