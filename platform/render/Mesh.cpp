#include "platform/render/Mesh.h"

#include <cmath>
#include <memory>

#include "platform/math/Mathf.h"

namespace crisp::platform {
namespace {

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
      const std::uint32_t a = r * stride + s, b = a + stride;
      m->triangles.insert(m->triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
  } else {
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::MinMax(lo, hi);
  }
  MarkChanged();
}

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

const Mesh* Mesh::GetPrimitive(std::string_view name) {
  if (name == "Cube") return GetPrimitive(PrimitiveType::Cube);
  if (name == "Plane") return GetPrimitive(PrimitiveType::Plane);
  if (name == "Quad") return GetPrimitive(PrimitiveType::Quad);
  if (name == "Sphere") return GetPrimitive(PrimitiveType::Sphere);
  return nullptr;
}

}  // namespace crisp::platform
