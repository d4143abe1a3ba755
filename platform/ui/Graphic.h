// Graphic: base of the UI components that draw something inside their UI rectangle (images, raw
// images, text labels). It holds the tint colour; drawing, mesh rebuilds and hit-testing hang off
// the dirty notifications below as the toolkit grows.
//
// Main thread only, like every component.
#pragma once

#include <cstdint>

#include "platform/core/MonoBehaviour.h"
#include "platform/math/Color.h"

namespace crisp::platform {

class Graphic : public MonoBehaviour {
 public:
  // RGBA tint, gamma space; white by default.
  Color color() const { return color_; }
  // A changed colour marks the vertices dirty; setting the same colour does nothing.
  void SetColor(Color color);

  // Whether pointer hit-tests see this graphic.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }

  // Counts vertex invalidations: a renderer rebuilds the mesh when it differs from the last seen.
  std::uint32_t verticesVersion() const { return verticesVersion_; }
  // The geometry or its colours changed; the mesh is rebuilt before the next drawing.
  virtual void SetVerticesDirty() { ++verticesVersion_; }

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  std::uint32_t verticesVersion_ = 0;
};

}  // namespace crisp::platform
