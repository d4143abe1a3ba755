// Triangle meshes as the renderers draw them: positions, normals, first UV set, indices and the
// local bounds, optionally split into sub-meshes (ranges of `triangles`, one material each) and
// skinned (bind poses and per-vertex bone weights). The device uploads a mesh on first draw and
// again after `version` changes.
// Main thread only. Built-in primitives live for the process; other meshes belong to whoever
// made them (an adopted asset, a renderer that owns it, or a unique_ptr).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/render/Bounds.h"

namespace crisp::platform {

enum class PrimitiveType : std::int32_t { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// A range of a mesh's index list drawn with one material.
struct SubMeshDescriptor {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
  bool operator==(const SubMeshDescriptor&) const = default;
};

// Up to four bones moving one vertex: indices into the mesh's bind poses (and into the skinned
// renderer's bones), weights summing to 1 (weights of 0 are unused slots).
struct BoneWeight {
  std::array<int, 4> boneIndex{};
  std::array<float, 4> weight{};
  static BoneWeight Single(int bone) { return {{bone, 0, 0, 0}, {1, 0, 0, 0}}; }
};

class Mesh;

// One entry of Mesh::CombineMeshes: which mesh, which of its sub-meshes, and its placement.
struct CombineInstance {
  const Mesh* mesh = nullptr;
  int subMeshIndex = 0;
  Matrix4x4 transform = Matrix4x4::identity();
};

class Mesh : public Object {
 public:
  Mesh() : Object("Mesh") {}
  explicit Mesh(std::string name) : Object(std::move(name)) {}

  // A copy of every array, the sub-meshes and the bounds, named after `source` with "(Clone)".
  static std::unique_ptr<Mesh> Copy(const Mesh& source);

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;  // the first UV set
  std::vector<std::uint32_t> triangles;
  // Skinning: one bind pose per bone (mesh space to the bone's space at binding time) and, when
  // present, one weight record per vertex.
  std::vector<Matrix4x4> bindposes;
  std::vector<BoneWeight> boneWeights;

  // The first UV set, by copy (the set call also marks the mesh changed).
  std::vector<Vector2> GetUVs() const { return uv; }
  void SetUVs(std::vector<Vector2> uvs);

  // Sub-meshes. A mesh whose sub-meshes were never set has one, covering all of `triangles`.
  // Ranges that run past `triangles` are cut to it when read.
  int subMeshCount() const { return subMeshes_.empty() ? 1 : int(subMeshes_.size()); }
  SubMeshDescriptor GetSubMesh(int index) const;
  // The indices of one sub-mesh (empty for an index out of range).
  std::span<const std::uint32_t> GetTriangles(int subMesh) const;
  // Replaces the index list with one list per sub-mesh, in order.
  void SetSubMeshes(const std::vector<std::vector<std::uint32_t>>& perSubMesh);
  // Replaces the indices of one sub-mesh; sub-meshes up to `subMesh` are added (empty) when
  // missing. A negative index is a caller's bug.
  void SetTriangles(std::span<const std::uint32_t> indices, int subMesh);

  // Replaces this mesh's contents with the entries combined: each entry brings all vertices of its
  // mesh (with normals, UVs, bone weights and bind poses, bone indices moved past the bind poses
  // before it) and the triangles of its sub-mesh. `mergeSubMeshes` puts every entry's triangles in
  // one sub-mesh, otherwise each entry is a sub-mesh of its own. With `useMatrices` the entries'
  // transforms are applied to positions and normals, otherwise they are ignored. Entries without
  // a mesh or with a sub-mesh index out of range are skipped. (No lightmap data is kept.)
  void CombineMeshes(std::span<const CombineInstance> entries, bool mergeSubMeshes = true, bool useMatrices = true);

  const Bounds& bounds() const { return bounds_; }
  // Bounds from the vertices; call after changing them (also bumps the version).
  void RecalculateBounds();
  // Changes whenever the contents change. Versions are drawn from one process-wide count, so a
  // mesh made where a freed one lived never repeats that one's version (the device caches GPU
  // copies by address and version).
  std::uint32_t version() const { return version_; }
  void MarkChanged();

  // The shared built-in: cube of side 1, plane of 10 x 10 facing +y, sphere of diameter 1, quad
  // of side 1 facing -z. Capsule and cylinder are not built in (null).
  static const Mesh* GetPrimitive(PrimitiveType type);
  // By name ("Cube", "Plane", "Sphere", "Quad"); null for other names.
  static const Mesh* GetPrimitive(std::string_view name);

 private:
  static std::uint32_t NextVersion();

  Bounds bounds_;
  std::vector<SubMeshDescriptor> subMeshes_;
  std::uint32_t version_ = NextVersion();
};

}  // namespace crisp::platform
