/*
 * Records where the object has been and draws a ribbon through those places. Each late update
 * drops points older than `time`, adds the present position if it is far enough from the newest
 * point, and rebuilds the mesh. Points are kept in world space, oldest first, and that order
 * decides which end gets the tail's look.
 */
#include "platform/fx/TrailRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleShaders.h"

namespace crisp::platform {

TrailRenderer::TrailRenderer() : mesh_(std::make_unique<Mesh>("Trail")) {
  castShadows = false;
  receiveShadows = false;
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::Awake() {
  if (!sharedMaterial()) SetSharedMaterial(DefaultTrailMaterial());
}

void TrailRenderer::SetPosition(int index, Vector3 world) {
  // An index out of range throws; a negative one becomes a huge size_t and throws too.
  points_.at(size_t(index)).position = world;
  RebuildMesh();
}

void TrailRenderer::SetAllPositions(Vector3 world) {
  // Births stay as they were, so moved points still expire at their old times.
  for (Point& p : points_) p.position = world;
  RebuildMesh();
}

void TrailRenderer::Clear() {
  points_.clear();
  RebuildMesh();
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  std::erase_if(points_, [&](const Point& p) { return now - p.birth > time; });
  const Vector3 here = transform()->position();
  if (emitting &&
      (points_.empty() || (here - points_.back().position).sqrMagnitude() >= minVertexDistance * minVertexDistance))
    points_.push_back({here, now});
  RebuildMesh();
}

void TrailRenderer::RebuildMesh() {
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.normals.clear();
  m.uv.clear();
  m.triangles.clear();
  if (points_.size() < 2) return;
  // The mesh is in the object's local space while the points stay put in the world, so it must be
  // rebuilt whenever the object moves.
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  const size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    // Oldest point first: the tail has the end width and colour.
    const float t = n > 1 ? 1.0f - float(i) / float(n - 1) : 0.0f;
    // The direction runs from the previous point to the next, which smooths the joints; the two
    // ends use themselves for the missing neighbour.
    const Vector3 ahead = points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position;
    // Crossing with world z lays the width in the xy plane. Movement along z gives no usable
    // result and falls back to right.
    Vector3 across = Vector3::Cross(ahead, Vector3::forward());
    across = across.sqrMagnitude() > 1e-12f ? across.normalized() : Vector3::right();
    // With three points t is 1, 0.5 and 0, so a trail from width 1 to 0 gets half widths 0, 0.25
    // and 0.5.
    const float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
    const Color c = Color::Lerp(startColor, endColor, t);
    const float alpha = std::clamp(c.a, 0.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      m.vertices.push_back(toLocal.MultiplyPoint3x4(points_[i].position + across * (half * side)));
      m.normals.emplace_back(c.r, c.g, c.b);
      // No spread in view space: the ribbon's corners are already placed.
      m.uv.emplace_back(side * (1.0f + alpha), 1e-9f);
    }
    if (i + 1 < n) {
      // Point i owns vertices 2i and 2i + 1, so the segment after point 1 joins vertices 2 to 5.
      const auto base = std::uint32_t(2 * i);
      for (std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) m.triangles.push_back(base + k);
    }
  }
  m.RecalculateBounds();
}

const Mesh* TrailRenderer::drawnMesh() const { return points_.size() < 2 ? nullptr : mesh_.get(); }

}  // namespace crisp::platform
