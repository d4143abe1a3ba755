// Debug circles made of 360 debug lines (platform/debug; nothing is drawn in the shipped build).
// Main thread.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace crisp {

class GizmosExtension {
 public:
  // In the horizontal plane (normal: world up, starting along world forward), current colour.
  static void DrawCircle(platform::Vector3 center, float radius);
  static void DrawCircle(platform::Vector3 center, float radius, platform::Color color);
  // Sets the debug colour to `color`, then joins the points center + (forward turned by i degrees
  // about `normal`) * radius for i = 0 to 360. `forward` is not normalised: its length scales the
  // circle.
  static void DrawCircle(platform::Vector3 center, platform::Vector3 normal, platform::Vector3 forward, float radius,
                         platform::Color color);

 private:
  static void Circle(platform::Vector3 center, platform::Vector3 normal, platform::Vector3 forward, float radius);
};

}  // namespace crisp
