// The vertices graphics fill at each mesh rebuild and mesh effects read and change.
//
// VertexHelper collects a graphic's vertices and triangles in the graphic's local space (the
// rectangle around its pivot). It is reused between rebuilds, so steady rebuilds allocate nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace crisp::platform::ui {

struct UIVertex {
  Vector3 position;
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0, uv1, uv2, uv3;  // four channels of four components
};

class VertexHelper {
 public:
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }

  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = {uv0.x, uv0.y, 0, 0};
    vertices_.push_back(v);
  }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<std::uint32_t>(a));
    indices_.push_back(static_cast<std::uint32_t>(b));
    indices_.push_back(static_cast<std::uint32_t>(c));
  }
  // Four vertices (lower-left, upper-left, upper-right, lower-right) as two triangles.
  void AddQuad(Vector2 min, Vector2 max, Color32 color, Vector2 uvMin, Vector2 uvMax) {
    const int start = currentVertCount();
    AddVert({min.x, min.y, 0}, color, {uvMin.x, uvMin.y});
    AddVert({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
    AddVert({max.x, max.y, 0}, color, {uvMax.x, uvMax.y});
    AddVert({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }

  // Mesh effects read and write vertices in place.
  UIVertex PopulateUIVertex(int index) const { return vertices_.at(static_cast<std::size_t>(index)); }
  void SetUIVertex(const UIVertex& v, int index) { vertices_.at(static_cast<std::size_t>(index)) = v; }

  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  std::vector<std::uint32_t>& indices() { return indices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace crisp::platform::ui
