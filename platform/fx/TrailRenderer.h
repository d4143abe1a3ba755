// A trail: the path its object moved along over the last `time` seconds, drawn as a ribbon that
// narrows from `startWidth` to `endWidth` and fades from `startColor` to `endColor`. A point is
// added whenever the object has moved `minVertexDistance` from the newest point; points older than
// `time` are dropped. Points are world positions; the ribbon lies across the path in the world's
// x-y plane (the plane 2D and UI cameras look at). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace crisp::platform {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();
  ~TrailRenderer() override;

  float time = 1;
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::white();
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;

  int positionCount() const { return int(points_.size()); }
  Vector3 GetPosition(int index) const { return points_.at(size_t(index)).position; }
  void SetPosition(int index, Vector3 world);
  // Every point moves to `world` (a reused trail then draws nothing from where it was before).
  void SetAllPositions(Vector3 world);
  void Clear();

  const Mesh* drawnMesh() const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    float birth = 0;
  };
  void RebuildMesh();

  std::vector<Point> points_;
  std::unique_ptr<Mesh> mesh_;
};

}  // namespace crisp::platform
