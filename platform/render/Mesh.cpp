/*
 * Builds the built-in primitives and implements the mesh operations: sub-mesh ranges, combining,
 * bounds and versions. Index edits funnel through SetSubMeshes, which rewrites `triangles` and the
 * ranges together, while reads go through GetSubMesh, which clamps them. The arrays are public, so
 * code that writes them directly must call MarkChanged, or RecalculateBounds when positions moved,
 * for the version to change.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Contract.h"
#include "platform/math/Mathf.h"

namespace crisp::platform {
namespace {

// Adds four vertices of its own per quad, so neighbouring faces can have different normals at a
// shared corner. The cube thus has 24 vertices and 36 indices.
void AddQuad(Mesh& m, Vector3 origin, Vector3 u, Vector3 v, Vector3 normal) {
  const auto base = std::uint32_t(m.vertices.size());
  const Vector3 corners[4] = {origin, origin + u, origin + u + v, origin + v};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.vertices.push_back(corners[i]);
    m.normals.push_back(normal);
    m.uv.push_back(uvs[i]);
  }
  // The world is left-handed (x right, y up, z forward): front faces wind clockwise seen from the
  // side their normal points to, which the view's mirror turns counter-clockwise on screen.
  const bool rightHanded = Vector3::Dot(Vector3::Cross(u, v), normal) > 0;
  // The cube's +z face has u = +x and v = +y, whose cross product is +z like its normal, so it
  // takes `flipped`. The plane has u = +x and v = +z, giving -y against a +y normal, so it takes
  // `order`.
  const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
  const std::uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
  for (std::uint32_t i : rightHanded ? flipped : order) m.triangles.push_back(base + i);
}

std::unique_ptr<Mesh> MakeCube() {
  auto m = std::make_unique<Mesh>("Cube");
  const float h = 0.5f;
  AddQuad(*m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  AddQuad(*m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  AddQuad(*m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  AddQuad(*m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
  AddQuad(*m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  AddQuad(*m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> MakePlane() {
  auto m = std::make_unique<Mesh>("Plane");
  const int cells = 10;  // subdivided so that per-vertex work (fog, lights) has vertices to use
  // Cells start at -5 to 4 on each axis and are 1 wide, covering -5 to 5 with 400 vertices. Each
  // cell repeats the full 0 to 1 UV range.
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x)
      AddQuad(*m, {-5.0f + float(x), 0, -5.0f + float(z)}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> MakeQuad() {
  auto m = std::make_unique<Mesh>("Quad");
  AddQuad(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> MakeSphere() {
  auto m = std::make_unique<Mesh>("Sphere");
  const int rings = 16, segments = 24;
  // Both loops include their end value, giving 17 x 25 vertices. The last column repeats the first
  // one's positions but has u = 1 instead of 0, so the texture does not run backwards across the
  // seam.
  for (int r = 0; r <= rings; ++r) {
    const float phi = Mathf::PI * float(r) / float(rings);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * Mathf::PI * float(s) / float(segments);
      const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m->vertices.push_back(n * 0.5f);
      m->normals.push_back(n);
      m->uv.push_back({float(s) / float(segments), 1.0f - float(r) / float(rings)});
    }
  }
  const auto stride = std::uint32_t(segments + 1);
  for (std::uint32_t r = 0; r < std::uint32_t(rings); ++r) {
    for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
      // `b` lies one ring below `a`. With a stride of 25, r = 1 and s = 2 give a = 27 and b = 52,
      // hence triangles 27, 52, 28 and 28, 52, 53, wound like AddQuad's. At the poles one triangle
      // of each pair has no area.
      const std::uint32_t a = r * stride + s, b = a + stride;
      m->triangles.insert(m->triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace

std::uint32_t Mesh::NextVersion() {
  static std::uint32_t last = 0;  // main thread only, like every mesh
  return ++last;
}

void Mesh::MarkChanged() { version_ = NextVersion(); }

// The clone draws its own version in the constructor, so it never shares the source's. Bounds are
// copied as they stand, not recomputed.
std::unique_ptr<Mesh> Mesh::Copy(const Mesh& source) {
  auto copy = std::make_unique<Mesh>(source.name() + "(Clone)");
  copy->vertices = source.vertices;
  copy->normals = source.normals;
  copy->uv = source.uv;
  copy->triangles = source.triangles;
  copy->bindposes = source.bindposes;
  copy->boneWeights = source.boneWeights;
  copy->subMeshes_ = source.subMeshes_;
  copy->bounds_ = source.bounds_;
  return copy;
}

void Mesh::SetUVs(std::vector<Vector2> uvs) {
  uv = std::move(uvs);
  MarkChanged();
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
  const auto total = std::uint32_t(triangles.size());
  // Without explicit ranges only index 0 exists, and its range follows the current size of
  // `triangles`.
  if (subMeshes_.empty()) return index == 0 ? SubMeshDescriptor{0, total} : SubMeshDescriptor{};
  if (index < 0 || index >= int(subMeshes_.size())) return {};
  SubMeshDescriptor d = subMeshes_[size_t(index)];
  // The start is clamped first so that the unsigned subtraction below cannot wrap. With 12
  // indices, a range of start 9 and count 6 reads as 9 and 3, and one starting at 15 reads as 12
  // and 0.
  d.indexStart = std::min(d.indexStart, total);
  d.indexCount = std::min(d.indexCount, total - d.indexStart);
  return d;
}

// The span views `triangles` directly, so it is valid only until that vector is changed. The
// clamping in GetSubMesh keeps the subspan in bounds.
std::span<const std::uint32_t> Mesh::GetTriangles(int subMesh) const {
  const SubMeshDescriptor d = GetSubMesh(subMesh);
  return std::span<const std::uint32_t>(triangles).subspan(d.indexStart, d.indexCount);
}

// Lists of 6 and 3 indices become ranges 0, 6 and 6, 3. An empty outer list leaves no ranges,
// which reads as one empty sub-mesh. Bounds are not touched.
void Mesh::SetSubMeshes(const std::vector<std::vector<std::uint32_t>>& perSubMesh) {
  triangles.clear();
  subMeshes_.clear();
  for (const auto& indices : perSubMesh) {
    subMeshes_.push_back({std::uint32_t(triangles.size()), std::uint32_t(indices.size())});
    triangles.insert(triangles.end(), indices.begin(), indices.end());
  }
  MarkChanged();
}

void Mesh::SetTriangles(std::span<const std::uint32_t> indices, int subMesh) {
  Expect(subMesh >= 0, "a sub-mesh index is never negative");
  // Every list is copied before SetSubMeshes clears `triangles`, so the kept spans, and `indices`
  // too, may point into this mesh.
  std::vector<std::vector<std::uint32_t>> perSubMesh;
  const int count = std::max(subMeshCount(), subMesh + 1);
  for (int i = 0; i < count; ++i) {
    if (i == subMesh) {
      perSubMesh.emplace_back(indices.begin(), indices.end());
    } else {
      const std::span<const std::uint32_t> kept = GetTriangles(i);
      perSubMesh.emplace_back(kept.begin(), kept.end());
    }
  }
  SetSubMeshes(perSubMesh);
}

void Mesh::CombineMeshes(std::span<const CombineInstance> entries, bool mergeSubMeshes, bool useMatrices) {
  // Built aside first: an entry may name this very mesh.
  Mesh out(name());
  std::vector<std::vector<std::uint32_t>> perSubMesh;
  // A first pass finds which attributes occur in any usable entry. Each such array is then filled
  // for all vertices, with defaults where a mesh lacks it, so it stays parallel to `vertices`;
  // otherwise it stays empty.
  bool anyNormals = false, anyUVs = false, anyWeights = false;
  for (const CombineInstance& e : entries) {
    if (!e.mesh || e.subMeshIndex < 0 || e.subMeshIndex >= e.mesh->subMeshCount()) continue;
    anyNormals |= !e.mesh->normals.empty();
    anyUVs |= !e.mesh->uv.empty();
    anyWeights |= !e.mesh->boneWeights.empty();
  }
  for (const CombineInstance& e : entries) {
    if (!e.mesh || e.subMeshIndex < 0 || e.subMeshIndex >= e.mesh->subMeshCount()) continue;
    const Mesh& m = *e.mesh;
    // Both offsets are taken before this entry adds anything. After a mesh with 4 vertices and 2
    // bind poses, vertex index 1 becomes 5 and bone index 0 becomes 2.
    const auto base = std::uint32_t(out.vertices.size());
    const int boneBase = int(out.bindposes.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      out.vertices.push_back(useMatrices ? e.transform.MultiplyPoint3x4(m.vertices[i]) : m.vertices[i]);
      if (anyNormals) {
        const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
        out.normals.push_back(useMatrices ? e.transform.MultiplyVector(n).normalized() : n);
      }
      if (anyUVs) out.uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2());
      if (anyWeights) {
        BoneWeight w = i < m.boneWeights.size() ? m.boneWeights[i] : BoneWeight{};
        for (int& b : w.boneIndex) b += boneBase;
        out.boneWeights.push_back(w);
      }
    }
    out.bindposes.insert(out.bindposes.end(), m.bindposes.begin(), m.bindposes.end());
    // When merging, only the first usable entry opens a list, and later ones append to it.
    if (perSubMesh.empty() || !mergeSubMeshes) perSubMesh.emplace_back();
    // Whole triangles only: one with an index past the vertices is dropped, not half-copied.
    const std::span<const std::uint32_t> source = m.GetTriangles(e.subMeshIndex);
    // One or two leftover indices at the end are ignored.
    for (size_t t = 0; t + 3 <= source.size(); t += 3) {
      const std::uint32_t a = source[t], b = source[t + 1], c = source[t + 2];
      // Compared with the source mesh's own count before `base` is added; afterwards a bad index
      // could land on another entry's vertex.
      if (std::max({a, b, c}) >= m.vertices.size()) continue;
      perSubMesh.back().insert(perSubMesh.back().end(), {base + a, base + b, base + c});
    }
  }
  // From here on this mesh is overwritten; no entry is read any more.
  vertices = std::move(out.vertices);
  normals = std::move(out.normals);
  uv = std::move(out.uv);
  bindposes = std::move(out.bindposes);
  boneWeights = std::move(out.boneWeights);
  // With no usable entry, a single empty list still gives the mesh one explicit sub-mesh.
  SetSubMeshes(perSubMesh.empty() ? std::vector<std::vector<std::uint32_t>>{{}} : perSubMesh);
  RecalculateBounds();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
  } else {
    // Seeded from a real vertex, not zero, which would stretch the box to the origin for a mesh
    // lying away from it.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::MinMax(lo, hi);
  }
  MarkChanged();
}

// The first call builds all four primitives, and the statics keep ownership, so callers must not
// delete the result.
const Mesh* Mesh::GetPrimitive(PrimitiveType type) {
  static const std::unique_ptr<Mesh> cube = MakeCube(), plane = MakePlane(), quad = MakeQuad(),
                                     sphere = MakeSphere();
  switch (type) {
    case PrimitiveType::Cube: return cube.get();
    case PrimitiveType::Plane: return plane.get();
    case PrimitiveType::Quad: return quad.get();
    case PrimitiveType::Sphere: return sphere.get();
    default: return nullptr;
  }
}

// Names match exactly, including case.
const Mesh* Mesh::GetPrimitive(std::string_view name) {
  if (name == "Cube") return GetPrimitive(PrimitiveType::Cube);
  if (name == "Plane") return GetPrimitive(PrimitiveType::Plane);
  if (name == "Quad") return GetPrimitive(PrimitiveType::Quad);
  if (name == "Sphere") return GetPrimitive(PrimitiveType::Sphere);
  return nullptr;
}

}  // namespace crisp::platform
