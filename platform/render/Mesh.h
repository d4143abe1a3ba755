// Triangle meshes as the renderers draw them: positions, normals, first UV set, indices and the
// local bounds. The device uploads a mesh on first draw and again after `version` changes.
// Main thread only. Built-in primitives live for the process; other meshes belong to whoever
// made them (an adopted asset, or a unique_ptr).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/render/Bounds.h"

namespace crisp::platform {

enum class PrimitiveType : std::int32_t { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh : public Object {
 public:
  Mesh() : Object("Mesh") {}
  explicit Mesh(std::string name) : Object(std::move(name)) {}

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> triangles;

  const Bounds& bounds() const { return bounds_; }
  // Bounds from the vertices; call after changing them (also bumps the version).
  void RecalculateBounds();
  std::uint32_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // The shared built-in: cube of side 1, plane of 10 x 10 facing +y, sphere of diameter 1, quad
  // of side 1 facing -z. Capsule and cylinder are not built in (null).
  static const Mesh* GetPrimitive(PrimitiveType type);
  // By name ("Cube", "Plane", "Sphere", "Quad"); null for other names.
  static const Mesh* GetPrimitive(std::string_view name);

 private:
  Bounds bounds_;
  std::uint32_t version_ = 1;
};

}  // namespace crisp::platform
